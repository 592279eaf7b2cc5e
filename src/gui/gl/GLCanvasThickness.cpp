#include "gl/GLCanvas.h"

namespace tavrel {
namespace {

std::vector<std::array<float, 3>> BandColours() {
    std::vector<std::array<float, 3>> colours;
    for (const ThicknessBand band : kThicknessBands)
        colours.push_back(ThicknessBandColour(band));
    return colours;
}

} // namespace

void GLCanvas::ShowWallThickness(bool shown, double thinBelow) {
    thicknessShown = shown;
    thicknessThinBelow = thinBelow;
    if (!shown) {
        if (MakeCurrent()) DeleteBandedParts(thicknessBatches);
        thickness.Clear();
        thicknessViews.clear();
        thicknessList.clear();
    }
    Refresh(false);
}

const std::vector<PartThicknessView>& GLCanvas::WallThicknessViews() {
    if (thicknessShown)
        thicknessViews = thickness.Update(
            scene.parts, MouldabilityOverlay::PartsToShow(scene.parts.size(), scene.selection), thicknessThinBelow);
    return thicknessViews;
}

void GLCanvas::SyncWallThickness() {
    std::vector<BandSource> sources;
    for (const PartThicknessView& view : WallThicknessViews())
        sources.push_back(BandSource{view.part, view.revision, view.bands});
    SyncBandedParts(thicknessBatches, sources, kThicknessBands.size());
    std::string list = ThicknessListText(thicknessViews, thicknessThinBelow);
    if (list != thicknessList) {
        thicknessList = std::move(list);
        if (thicknessListener) thicknessListener(thicknessList);
    }
}

bool GLCanvas::DrawThicknessPart(size_t index) {
    static const std::vector<std::array<float, 3>> colours = BandColours();
    return DrawBandedPart(thicknessBatches, index, colours);
}

} // namespace tavrel
