#include "gl/GLCanvas.h"

#include "analysis/FaceClassStyle.h"

#include <glm/gtc/type_ptr.hpp>

namespace tavrel {
namespace {

std::vector<std::array<float, 3>> ClassColours() {
    std::vector<std::array<float, 3>> colours;
    for (const FaceClass faceClass : kFaceClasses)
        colours.push_back(FaceClassColour(faceClass));
    return colours;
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
    std::vector<BandSource> sources;
    std::vector<float> lines;
    for (const PartMouldabilityView& view : mouldabilityViews) {
        lines.insert(lines.end(), view.partingLines.begin(), view.partingLines.end());
        sources.push_back(BandSource{view.part, view.revision, view.bands});
    }
    SyncBandedParts(mouldabilityBatches, sources, kFaceClasses.size());
    FillLineOverlay(partingLines, lines);
}

bool GLCanvas::DrawMouldabilityPart(size_t index) {
    static const std::vector<std::array<float, 3>> colours = ClassColours();
    return DrawBandedPart(mouldabilityBatches, index, colours);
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
    DeleteBandedParts(mouldabilityBatches);
    DeleteLineOverlay(partingLines);
}

} // namespace tavrel
