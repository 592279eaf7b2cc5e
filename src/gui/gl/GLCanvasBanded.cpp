#include "gl/GLCanvas.h"

#include "analysis/PartFaceClasses.h"

namespace tavrel {
namespace {

// Brighter than the plain part's, so that each band reads as its colour in the legend
// while the faces still shade apart.
constexpr LitMaterial kBandMaterial{0.55f, 0.5f, 0.15f, 32.0f};

void DeleteBanded(BandedPart& banded) {
    if (banded.indexBuffer) glDeleteBuffers(1, &banded.indexBuffer);
    if (banded.vertexArray) glDeleteVertexArrays(1, &banded.vertexArray);
    banded = BandedPart{};
}

} // namespace

void GLCanvas::SyncBandedParts(BandedParts& banded, const std::vector<BandSource>& sources, size_t bandCount) {
    BandedParts kept;
    for (const BandSource& source : sources) {
        const SceneObject& part = scene.parts[source.part];
        BandedPart entry;
        if (const auto found = banded.find(source.part); found != banded.end()) {
            entry = found->second;
            banded.erase(found);
        }
        if (entry.revision != source.revision || entry.partVertexBuffer != part.vertexBuffer)
            UploadBandedPart(part, source, bandCount, entry);
        kept.emplace(source.part, entry);
    }
    // Parts no longer on show.
    DeleteBandedParts(banded);
    banded = std::move(kept);
}

void GLCanvas::UploadBandedPart(const SceneObject& part, const BandSource& source, size_t bandCount,
                                BandedPart& banded) {
    if (!part.vertexBuffer || !part.indexBuffer || part.indexCount == 0 || !source.bands) return;
    // The display mesh keeps the part's triangle order, so its indices take the bands as they are.
    std::vector<uint32_t> indices(part.indexCount);
    glBindBuffer(GL_COPY_READ_BUFFER, part.indexBuffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                       indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    const BandBatches grouped = GroupTrianglesByBand(indices, *source.bands, bandCount);

    if (!banded.vertexArray) glGenVertexArrays(1, &banded.vertexArray);
    if (!banded.indexBuffer) glGenBuffers(1, &banded.indexBuffer);
    glBindVertexArray(banded.vertexArray);
    BindPositionNormalAttributes(part.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, banded.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(grouped.indices.size() * sizeof(uint32_t)),
                 grouped.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    banded.partVertexBuffer = part.vertexBuffer;
    banded.revision = source.revision;
    banded.counts = grouped.counts;
}

bool GLCanvas::DrawBandedPart(const BandedParts& banded, size_t index,
                              const std::vector<std::array<float, 3>>& colours) {
    const auto found = banded.find(index);
    if (found == banded.end() || !found->second.vertexArray) return false;
    const BandedPart& part = found->second;
    const LitProgram& lit = programs.litProgram;
    // Pushed back a little so that lines drawn on the surface stay in front.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    SetLitMaterial(lit, kBandMaterial);
    glBindVertexArray(part.vertexArray);
    size_t first = 0;
    for (size_t band = 0; band < part.counts.size() && band < colours.size(); ++band) {
        const size_t count = part.counts[band];
        if (count > 0) {
            SetLitColour(lit, {colours[band][0], colours[band][1], colours[band][2]}, 1.0f);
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

void GLCanvas::DeleteBandedParts(BandedParts& banded) {
    for (auto& [index, entry] : banded)
        DeleteBanded(entry);
    banded.clear();
}

} // namespace tavrel
