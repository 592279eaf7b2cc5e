#pragma once

#include "analysis/WallThickness.h"
#include "document/SceneTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// How the "Wall Thickness" view colours a triangle by its reading.
enum class ThicknessBand : uint8_t { Thin, Thinner, Nominal, Thicker, Thick, Unread };

inline constexpr std::array<ThicknessBand, 6> kThicknessBands{ThicknessBand::Thin,    ThicknessBand::Thinner,
                                                              ThicknessBand::Nominal, ThicknessBand::Thicker,
                                                              ThicknessBand::Thick,   ThicknessBand::Unread};

// Readings within this share of the nominal count as nominal.
inline constexpr double kNominalBand = 0.25;

// A thin reading is below `thinBelow` (the plastic's practical minimum; 0 when no plastic
// is chosen), a thick one above twice the nominal.
ThicknessBand BandOf(float reading, double nominal, double thinBelow);

std::array<float, 3> ThicknessBandColour(ThicknessBand band);
const char* ThicknessBandName(ThicknessBand band);

// A part's thickness map on its welded world triangles, with its thin and thick regions.
struct PartThickness {
    ThicknessMap map;
    std::vector<ThicknessRegion> thin, thick;
};

PartThickness AnalysePartThickness(const SceneObject& part, double thinBelow);

// What the view shows of one part.
struct PartThicknessView {
    size_t part = 0;
    uint64_t revision = 0;                       // changes whenever `bands` may have
    const std::vector<uint8_t>* bands = nullptr; // one per triangle of the part's indices
    const PartThickness* thickness = nullptr;
    std::array<float, 3> shift{}; // how far the part moved since it was measured
};

// The maps of the parts on show, measured again only when a part's shape in the world
// changes or the thin limit does; a move only carries the regions along.
class ThicknessOverlay {
public:
    // The views stay valid until the next call; parts not asked for are forgotten.
    std::vector<PartThicknessView> Update(const std::vector<SceneObject>& parts, const std::vector<size_t>& shown,
                                          double thinBelow);
    void Clear() { entries.clear(); }

private:
    struct ShapeKey {
        const float* positions = nullptr;
        const uint32_t* indices = nullptr;
        size_t indexCount = 0;
        float yaw = 0, pitch = 0, roll = 0, scale = 1;
        bool mirrorX = false, mirrorZ = false;
        double thinBelow = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    struct Entry {
        size_t part = 0;
        ShapeKey key;
        uint64_t revision = 0;
        PartThickness thickness;
        std::vector<uint8_t> bands;
        float posX = 0, posY = 0, posZ = 0;
    };
    Entry Analyse(size_t index, const SceneObject& part, const ShapeKey& key);

    std::vector<Entry> entries;
    uint64_t nextRevision = 1;
};

// The list beside the view: each part's range and nominal, then its thin and thick regions,
// largest first, at most `perKind` of each.
std::string ThicknessListText(const std::vector<PartThicknessView>& views, double thinBelow, size_t perKind = 3);

} // namespace tavrel
