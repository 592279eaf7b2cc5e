#include "analysis/ThicknessOverlay.h"

#include "analysis/PartFaceClasses.h"
#include "analysis/PartMouldability.h"
#include "document/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace tavrel {
namespace {

std::string Mm(double value) { return FormatFixed(value, 2) + " mm"; }

std::string At(const std::array<double, 3>& centre, const std::array<float, 3>& shift) {
    std::string text = "(";
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) text += ", ";
        text += FormatFixed(centre[i] + shift[i], 1);
    }
    return text + ")";
}

void ListRegions(std::string& text, const std::vector<ThicknessRegion>& regions, const char* kind,
                 const std::array<float, 3>& shift, size_t perKind) {
    for (size_t r = 0; r < regions.size() && r < perKind; ++r) {
        text += "  ";
        text += kind;
        text += " ";
        text += Mm(regions[r].thickness);
        text += ", ";
        text += FormatFixed(regions[r].area, regions[r].area < 10.0 ? 1 : 0);
        text += " mm² at ";
        text += At(regions[r].centre, shift);
        text += "\n";
    }
    if (regions.size() > perKind) {
        text += "  ";
        text += std::to_string(regions.size() - perKind) + " more " + kind + " region";
        text += regions.size() - perKind == 1 ? "\n" : "s\n";
    }
}

} // namespace

ThicknessBand BandOf(float reading, double nominal, double thinBelow) {
    if (!std::isfinite(reading) || nominal <= 0.0) return ThicknessBand::Unread;
    if (reading < thinBelow) return ThicknessBand::Thin;
    if (reading > 2.0 * nominal) return ThicknessBand::Thick;
    if (reading < (1.0 - kNominalBand) * nominal) return ThicknessBand::Thinner;
    if (reading > (1.0 + kNominalBand) * nominal) return ThicknessBand::Thicker;
    return ThicknessBand::Nominal;
}

std::array<float, 3> ThicknessBandColour(ThicknessBand band) {
    // Red for too thin through green to purple for too thick, so the ends read as warnings.
    switch (band) {
    case ThicknessBand::Thin: return {0.9f, 0.12f, 0.12f};
    case ThicknessBand::Thinner: return {0.98f, 0.68f, 0.15f};
    case ThicknessBand::Nominal: return {0.25f, 0.75f, 0.3f};
    case ThicknessBand::Thicker: return {0.2f, 0.55f, 0.95f};
    case ThicknessBand::Thick: return {0.6f, 0.2f, 0.85f};
    case ThicknessBand::Unread: return {0.55f, 0.55f, 0.55f};
    }
    return {0.55f, 0.55f, 0.55f};
}

const char* ThicknessBandName(ThicknessBand band) {
    switch (band) {
    case ThicknessBand::Thin: return "Thin: below the plastic's minimum";
    case ThicknessBand::Thinner: return "Thinner than nominal";
    case ThicknessBand::Nominal: return "Nominal (within 25 %)";
    case ThicknessBand::Thicker: return "Thicker than nominal";
    case ThicknessBand::Thick: return "Thick: over twice nominal";
    case ThicknessBand::Unread: return "Not measured";
    }
    return "";
}

PartThickness AnalysePartThickness(const SceneObject& part, double thinBelow) {
    const PartTriangles welded = WorldTriangles(part);
    std::vector<float> positions;
    positions.reserve(3 * welded.points.size());
    for (const auto& point : welded.points)
        positions.insert(positions.end(), {float(point[0]), float(point[1]), float(point[2])});
    std::vector<uint32_t> indices;
    indices.reserve(3 * welded.triangles.size());
    for (const auto& triangle : welded.triangles)
        indices.insert(indices.end(), triangle.begin(), triangle.end());

    PartThickness result;
    result.map = MeasureWallThickness(positions, indices);
    if (!result.map.measured) return result;
    if (thinBelow > 0.0) result.thin = ThinRegions(positions, indices, result.map, thinBelow);
    result.thick = ThickRegions(positions, indices, result.map, 2.0 * result.map.nominal);
    return result;
}

ThicknessOverlay::Entry ThicknessOverlay::Analyse(size_t index, const SceneObject& part, const ShapeKey& key) {
    Entry entry{index, key,       nextRevision++, AnalysePartThickness(part, key.thinBelow),
                {},    part.posX, part.posY,      part.posZ};
    const std::vector<float>& readings = entry.thickness.map.perTriangle;
    for (const int64_t t : WeldedTriangleOfPartTriangles(part)) {
        const float reading =
            t >= 0 && static_cast<size_t>(t) < readings.size() ? readings[static_cast<size_t>(t)] : std::nanf("");
        entry.bands.push_back(static_cast<uint8_t>(BandOf(reading, entry.thickness.map.nominal, key.thinBelow)));
    }
    return entry;
}

std::vector<PartThicknessView> ThicknessOverlay::Update(const std::vector<SceneObject>& parts,
                                                        const std::vector<size_t>& shown, double thinBelow) {
    std::vector<Entry> kept;
    for (const size_t index : shown) {
        if (index >= parts.size() || parts[index].fileMissing || parts[index].indices.empty()) continue;
        const SceneObject& part = parts[index];
        const ShapeKey key{part.positions.data(),
                           part.indices.data(),
                           part.indices.size(),
                           part.yaw,
                           part.pitch,
                           part.roll,
                           part.scale,
                           part.mirrorX,
                           part.mirrorZ,
                           thinBelow};
        const auto cached = std::find_if(entries.begin(), entries.end(),
                                         [&](const Entry& entry) { return entry.part == index && entry.key == key; });
        kept.push_back(cached != entries.end() ? std::move(*cached) : Analyse(index, part, key));
    }
    entries = std::move(kept);

    std::vector<PartThicknessView> views;
    for (const Entry& entry : entries) {
        const SceneObject& part = parts[entry.part];
        views.push_back(PartThicknessView{entry.part,
                                          entry.revision,
                                          &entry.bands,
                                          &entry.thickness,
                                          {part.posX - entry.posX, part.posY - entry.posY, part.posZ - entry.posZ}});
    }
    return views;
}

std::string ThicknessListText(const std::vector<PartThicknessView>& views, double thinBelow, size_t perKind) {
    std::string text;
    for (const PartThicknessView& view : views) {
        const ThicknessMap& map = view.thickness->map;
        text += "Object " + std::to_string(view.part + 1) + ": ";
        if (!map.measured) {
            text += "no wall could be measured (is the part closed?)\n";
            continue;
        }
        text += "nominal " + Mm(map.nominal) + ", " + FormatFixed(map.minimum, 2) + " to " + Mm(map.maximum) + "\n";
        ListRegions(text, view.thickness->thin, "thin", view.shift, perKind);
        ListRegions(text, view.thickness->thick, "thick", view.shift, perKind);
        if (view.thickness->thin.empty() && view.thickness->thick.empty()) text += "  no thin or thick regions\n";
    }
    if (thinBelow <= 0.0) text += "Choose a plastic on the Shrinkage card to mark walls below its minimum.\n";
    if (!text.empty()) text.pop_back();
    return text;
}

} // namespace tavrel
