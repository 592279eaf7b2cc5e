#pragma once

#include "analysis/Mouldability.h"
#include "document/SceneTypes.h"

#include <cstdint>
#include <vector>

namespace tavrel {

// What "Check Mouldability" shows of one part.
struct PartMouldabilityView {
    size_t part = 0;                                 // index into the parts
    uint64_t revision = 0;                           // changes whenever `classes` may have
    const std::vector<FaceClass>* classes = nullptr; // one per triangle of the part's indices
    const std::vector<uint8_t>* bands = nullptr;     // the classes as bands of kFaceClasses
    std::vector<float> partingLines;                 // world xyz, two points a segment
};

// The classes and parting lines of the parts on show, analysed again only when a part's
// shape in the world changes: its geometry, rotation, scale or mirroring. A move only
// carries its parting line along.
class MouldabilityOverlay {
public:
    // The selected parts, or every part when none is selected.
    static std::vector<size_t> PartsToShow(size_t partCount, const std::vector<int32_t>& selection);

    // The views stay valid until the next call; parts not asked for are forgotten.
    std::vector<PartMouldabilityView> Update(const std::vector<SceneObject>& parts, const std::vector<size_t>& shown,
                                             double verticalBelowDeg);
    void Clear() { entries.clear(); }

private:
    struct ShapeKey {
        const float* positions = nullptr;
        const uint32_t* indices = nullptr;
        size_t indexCount = 0;
        float yaw = 0, pitch = 0, roll = 0, scale = 1;
        bool mirrorX = false, mirrorZ = false;
        double verticalBelowDeg = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    struct Entry {
        size_t part = 0;
        ShapeKey key;
        uint64_t revision = 0;
        std::vector<FaceClass> classes;
        std::vector<uint8_t> bands;
        std::vector<float> lines; // as analysed
        float posX = 0, posY = 0, posZ = 0;
    };
    static ShapeKey KeyOf(const SceneObject& part, double verticalBelowDeg);
    Entry Analyse(size_t index, const SceneObject& part, const ShapeKey& key);

    std::vector<Entry> entries;
    uint64_t nextRevision = 1;
};

} // namespace tavrel
