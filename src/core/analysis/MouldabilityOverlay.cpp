#include "analysis/MouldabilityOverlay.h"

#include "analysis/PartFaceClasses.h"
#include "analysis/PartMouldability.h"

#include <algorithm>

namespace tavrel {

std::vector<size_t> MouldabilityOverlay::PartsToShow(size_t partCount, const std::vector<int32_t>& selection) {
    std::vector<size_t> shown;
    for (const int32_t index : selection) {
        if (index >= 0 && static_cast<size_t>(index) < partCount &&
            std::find(shown.begin(), shown.end(), static_cast<size_t>(index)) == shown.end())
            shown.push_back(static_cast<size_t>(index));
    }
    if (!shown.empty()) return shown;
    for (size_t i = 0; i < partCount; ++i)
        shown.push_back(i);
    return shown;
}

MouldabilityOverlay::ShapeKey MouldabilityOverlay::KeyOf(const SceneObject& part, double verticalBelowDeg) {
    return ShapeKey{
        part.positions.data(), part.indices.data(), part.indices.size(), part.yaw, part.pitch, part.roll, part.scale,
        part.mirrorX,          part.mirrorZ,        verticalBelowDeg};
}

MouldabilityOverlay::Entry MouldabilityOverlay::Analyse(size_t index, const SceneObject& part, const ShapeKey& key) {
    const MouldabilityReport report = AnalysePart(part, key.verticalBelowDeg);
    Entry entry{index,     key,       nextRevision++, ClassesOfPartTriangles(part, report.classes), {}, {},
                part.posX, part.posY, part.posZ};
    entry.bands = FaceClassBands(entry.classes);
    for (const auto& loop : report.partingLine.loops) {
        for (size_t p = 0; p + 1 < loop.size(); ++p) {
            for (const auto* point : {&loop[p], &loop[p + 1]})
                for (const double coordinate : *point)
                    entry.lines.push_back(static_cast<float>(coordinate));
        }
    }
    return entry;
}

std::vector<PartMouldabilityView> MouldabilityOverlay::Update(const std::vector<SceneObject>& parts,
                                                              const std::vector<size_t>& shown,
                                                              double verticalBelowDeg) {
    std::vector<Entry> kept;
    for (const size_t index : shown) {
        if (index >= parts.size() || parts[index].fileMissing || parts[index].indices.empty()) continue;
        const SceneObject& part = parts[index];
        const ShapeKey key = KeyOf(part, verticalBelowDeg);
        const auto cached = std::find_if(entries.begin(), entries.end(),
                                         [&](const Entry& entry) { return entry.part == index && entry.key == key; });
        kept.push_back(cached != entries.end() ? std::move(*cached) : Analyse(index, part, key));
    }
    entries = std::move(kept);

    std::vector<PartMouldabilityView> views;
    for (const Entry& entry : entries) {
        const SceneObject& part = parts[entry.part];
        const float shift[3] = {part.posX - entry.posX, part.posY - entry.posY, part.posZ - entry.posZ};
        PartMouldabilityView view{entry.part, entry.revision, &entry.classes, &entry.bands, entry.lines};
        for (size_t i = 0; i < view.partingLines.size(); ++i)
            view.partingLines[i] += shift[i % 3];
        views.push_back(std::move(view));
    }
    return views;
}

} // namespace tavrel
