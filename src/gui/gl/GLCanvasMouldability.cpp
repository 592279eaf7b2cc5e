#include "gl/GLCanvas.h"

#include "analysis/FaceClassStyle.h"
#include "analysis/PartFaceClasses.h"
#include "document/ModelMatrix.h"

#include <glm/gtc/type_ptr.hpp>

namespace tavrel {
namespace {

// Brighter than the plain part's, so that each class reads as its colour in the legend
// while the faces still shade apart.
constexpr LitMaterial kClassMaterial{0.55f, 0.5f, 0.15f, 32.0f};

void DeleteBatches(MouldabilityBatches& batches) {
    if (batches.indexBuffer) glDeleteBuffers(1, &batches.indexBuffer);
    if (batches.vertexArray) glDeleteVertexArrays(1, &batches.vertexArray);
    batches = MouldabilityBatches{};
}

} // namespace

void GLCanvas::ShowMouldability(bool shown, double verticalBelowDeg) {
    mouldabilityShown = shown;
    mouldabilityVerticalBelowDeg = verticalBelowDeg;
    if (!shown && MakeCurrent()) DeleteMouldability();
    if (!shown) {
        mouldability.Clear();
        mouldabilityViews.clear();
    }
    Refresh(false);
}

void GLCanvas::SyncMouldability() {
    mouldabilityViews =
        mouldability.Update(scene.parts, MouldabilityOverlay::PartsToShow(scene.parts.size(), scene.selection),
                            mouldabilityVerticalBelowDeg);
    std::unordered_map<size_t, MouldabilityBatches> kept;
    std::vector<float> lines;
    for (const PartMouldabilityView& view : mouldabilityViews) {
        lines.insert(lines.end(), view.partingLines.begin(), view.partingLines.end());
        const SceneObject& part = scene.parts[view.part];
        MouldabilityBatches batches;
        if (const auto found = mouldabilityBatches.find(view.part); found != mouldabilityBatches.end()) {
            batches = found->second;
            mouldabilityBatches.erase(found);
        }
        if (batches.revision != view.revision || batches.partVertexBuffer != part.vertexBuffer)
            UploadMouldabilityBatches(part, view, batches);
        kept.emplace(view.part, batches);
    }
    // Parts no longer on show.
    for (auto& [index, batches] : mouldabilityBatches)
        DeleteBatches(batches);
    mouldabilityBatches = std::move(kept);
    FillLineOverlay(partingLines, lines);
}

void GLCanvas::UploadMouldabilityBatches(const SceneObject& part, const PartMouldabilityView& view,
                                         MouldabilityBatches& batches) {
    if (!part.vertexBuffer || !part.indexBuffer || part.indexCount == 0) return;
    // The display mesh keeps the part's triangle order, so its indices take the classes as they are.
    std::vector<uint32_t> indices(part.indexCount);
    glBindBuffer(GL_COPY_READ_BUFFER, part.indexBuffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                       indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    const ClassBatches grouped = GroupTrianglesByClass(indices, *view.classes);

    if (!batches.vertexArray) glGenVertexArrays(1, &batches.vertexArray);
    if (!batches.indexBuffer) glGenBuffers(1, &batches.indexBuffer);
    glBindVertexArray(batches.vertexArray);
    BindPositionNormalAttributes(part.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batches.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(grouped.indices.size() * sizeof(uint32_t)),
                 grouped.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    batches.partVertexBuffer = part.vertexBuffer;
    batches.revision = view.revision;
    batches.counts = grouped.counts;
}

bool GLCanvas::DrawMouldabilityPart(size_t index) {
    const auto found = mouldabilityBatches.find(index);
    if (found == mouldabilityBatches.end() || !found->second.vertexArray) return false;
    const MouldabilityBatches& batches = found->second;
    const LitProgram& lit = programs.litProgram;
    // Pushed back a little so that the parting line on the surface stays in front.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    SetLitMaterial(lit, kClassMaterial);
    glBindVertexArray(batches.vertexArray);
    size_t first = 0;
    for (size_t group = 0; group < kFaceClasses.size(); ++group) {
        const size_t count = batches.counts[group];
        if (count > 0) {
            const auto colour = FaceClassColour(kFaceClasses[group]);
            SetLitColour(lit, {colour[0], colour[1], colour[2]}, 1.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(first * sizeof(uint32_t)));
        }
        first += count;
    }
    glBindVertexArray(0);
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    SetLitMaterial(lit, kSolidMaterial);
    SetLitColour(lit, kPartColour, 1.0f);
    return true;
}

void GLCanvas::DrawPartingLines(const Frame& frame) {
    if (!mouldabilityShown || !partingLines.vertexArray || partingLines.vertexCount <= 0) return;
    glUseProgram(programs.lineProgram);
    const glm::mat4 vp = frame.proj * frame.view;
    glUniformMatrix4fv(programs.lineVp, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform4f(programs.lineColor, kPartingLineColour[0], kPartingLineColour[1], kPartingLineColour[2], 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(2.5f);
    DrawLineOverlay(partingLines, GL_LINES);
    glLineWidth(1.0f);
    glDepthFunc(GL_LESS);
    glUseProgram(0);
}

void GLCanvas::DeleteMouldability() {
    for (auto& [index, batches] : mouldabilityBatches)
        DeleteBatches(batches);
    mouldabilityBatches.clear();
    DeleteLineOverlay(partingLines);
}

} // namespace tavrel
