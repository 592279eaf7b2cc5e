#include "scene/MouldOutline.h"
#include "geometry/PartingSection.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(PartingSection, ClassifiesAgainstTheBand) {
    using P = glm::vec3;
    // Wholly above, wholly below, or touching the band edge from outside: nothing.
    EXPECT_TRUE(PartingSectionPoints(P(0, 0.1f, 0), P(1, 2, 0), P(0, 3, 1)).empty());
    EXPECT_TRUE(PartingSectionPoints(P(0, -0.1f, 0), P(1, -2, 0), P(0, -3, 1)).empty());
    // One vertex on the plane, one edge crossing.
    EXPECT_EQ(PartingSectionPoints(P(2, 0.05f, 3), P(0, -1, 0), P(0, 1, 4)),
              (std::vector<glm::vec3>{P(2, 0, 3), P(0, 0, 2)}));
    // Two crossings.
    EXPECT_EQ(PartingSectionPoints(P(0, -1, 0), P(4, 1, 0), P(0, 1, 4)),
              (std::vector<glm::vec3>{P(2, 0, 0), P(0, 0, 2)}));
    // A triangle lying in the band gives its three corners.
    EXPECT_EQ(PartingSectionPoints(P(0, 0, 0), P(1, 0.1f, 0), P(0, -0.1f, 1)).size(), 3u);
}

TEST(ConvexHullXZ, CounterClockwiseWithoutCollinearOrRepeatedPoints) {
    const std::vector<OutlinePoint> hull =
        ConvexHullXZ({{0, 0}, {2, 0}, {1, 0}, {2, 2}, {0, 2}, {1, 1}, {0, 1}, {2, 2}, {0, 0}});
    EXPECT_EQ(hull, (std::vector<OutlinePoint>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_TRUE(ConvexHullXZ({{0, 0}, {1, 1}}).empty());
    EXPECT_EQ(ConvexHullXZ({{0, 0}, {1, 1}, {2, 2}}).size(), 2u) << "collinear points keep only the ends";
}

TEST(MouldOutlineOf, IgnoresHalvesAwayFromThePlane) {
    SceneObject half;
    half.positions = {0, 1, 0, 1, 1, 0, 0, 1, 1};
    half.indices = {0, 1, 2};
    EXPECT_TRUE(MouldOutlineOf({half}).empty());
    half.posY = -1.0f; // now lies on the plane
    EXPECT_EQ(MouldOutlineOf({half}).size(), 3u);
}

} // namespace
} // namespace tavrel
