#include "support/TestShapes.h"

#include "analysis/PartFaceClasses.h"
#include "analysis/ThicknessOverlay.h"
#include "geometry/TessellateShape.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel {
namespace {

TEST(ThicknessBands, ReadingsFallIntoTheirBands) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float reading;
        double nominal, thinBelow;
        ThicknessBand band;
    } cases[] = {
        {2.0f, 2.0, 1.0, ThicknessBand::Nominal}, {1.6f, 2.0, 1.0, ThicknessBand::Nominal},
        {1.4f, 2.0, 1.0, ThicknessBand::Thinner}, {0.9f, 2.0, 1.0, ThicknessBand::Thin},
        {0.9f, 2.0, 0.0, ThicknessBand::Thinner}, {2.6f, 2.0, 1.0, ThicknessBand::Thicker},
        {4.1f, 2.0, 1.0, ThicknessBand::Thick},   {kNan, 2.0, 1.0, ThicknessBand::Unread},
        {2.0f, 0.0, 1.0, ThicknessBand::Unread},  {0.5f, 0.6, 1.0, ThicknessBand::Thin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BandOf(c.reading, c.nominal, c.thinBelow), c.band)
            << c.reading << " of " << c.nominal << " thin below " << c.thinBelow;
}

TEST(ThicknessBands, TrianglesAreGroupedByBandAndThoseBeyondTheCountLeftOut) {
    const std::vector<uint32_t> indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const BandBatches grouped = GroupTrianglesByBand(indices, {2, 0, 2, 9, 1}, 3);
    EXPECT_EQ(grouped.indices, (std::vector<uint32_t>{3, 4, 5, 12, 13, 14, 0, 1, 2, 6, 7, 8}));
    EXPECT_EQ(grouped.counts, (std::vector<size_t>{3, 3, 6}));
}

// A 40 x 30 mm plate 2 mm thick with a 1 mm rib 8 mm high along Z at x = 20.
SceneObject RibbedPlate() {
    const TopoDS_Shape shape =
        BRepAlgoAPI_Fuse(test::Box(gp_Pnt(0, 0, 0), 40, 2, 30), test::Box(gp_Pnt(19.5, 2, 0), 1, 8, 30)).Shape();
    TriangleMesh mesh;
    TessellateShape(shape, mesh);
    SceneObject part;
    part.positions = mesh.positions;
    part.indices = mesh.indices;
    return part;
}

TEST(ThicknessOverlay, MeasuresOnceAMoveCarriesTheRegionsAndAScaleOrLimitMeasuresAgain) {
    std::vector<SceneObject> parts{RibbedPlate()};
    ThicknessOverlay overlay;
    const std::vector<PartThicknessView> first = overlay.Update(parts, {0}, 1.15);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].bands->size(), parts[0].indices.size() / 3);
    EXPECT_NEAR(first[0].thickness->map.nominal, 2.0, 0.04);
    ASSERT_EQ(first[0].thickness->thin.size(), 2u) << "the rib's two sides";
    const auto thin =
        std::count(first[0].bands->begin(), first[0].bands->end(), static_cast<uint8_t>(ThicknessBand::Thin));
    EXPECT_GT(thin, 0);
    const std::string list = ThicknessListText(first, 1.15);
    EXPECT_EQ(list.rfind("Object 1: nominal 2.00 mm, 1.00 to 2.00 mm\n  thin 1.00 mm, 240 mm² at (", 0), 0u) << list;
    EXPECT_NE(list.find("6.0, 15.0)\n"), std::string::npos) << list;

    parts[0].posZ = 10.0f;
    const std::vector<PartThicknessView> moved = overlay.Update(parts, {0}, 1.15);
    EXPECT_EQ(moved[0].revision, first[0].revision);
    EXPECT_NE(ThicknessListText(moved, 1.15).find("6.0, 25.0)"), std::string::npos);

    parts[0].scale = 2.0f;
    const std::vector<PartThicknessView> scaled = overlay.Update(parts, {0}, 1.15);
    EXPECT_NE(scaled[0].revision, first[0].revision);
    EXPECT_NEAR(scaled[0].thickness->map.nominal, 4.0, 0.08);
    EXPECT_TRUE(scaled[0].thickness->thin.empty()) << "a 2 mm rib is no longer thin";

    const std::vector<PartThicknessView> noPlastic = overlay.Update(parts, {0}, 0.0);
    EXPECT_NE(noPlastic[0].revision, scaled[0].revision);
    EXPECT_NE(ThicknessListText(noPlastic, 0.0).find("Choose a plastic"), std::string::npos);

    EXPECT_TRUE(overlay.Update(parts, {}, 0.0).empty());
}

} // namespace
} // namespace tavrel
