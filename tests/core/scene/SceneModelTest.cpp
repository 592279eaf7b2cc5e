/*
 * Checks the building blocks of the scene model: the matrix made from an object's placement
 * fields, the defaults of a new object and scene, the choice of injection type by height, and the
 * triangle neighbour table. The matrix tests push single points through ModelMatrix, so an
 * expected point can be followed by hand.
 */
#include "document/ModelMatrix.h"
#include "scene/Scene.h"
#include "scene/TriangleNeighbours.h"

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include <cmath>

namespace tavrel {
namespace {

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(ModelMatrix, MirrorsAndScalesFirst) {
    SceneObject o;
    o.mirrorX = true;
    o.scale = 2.0f;
    ExpectNear(Apply(ModelMatrix(o), {1, 1, 1}), {-2, 2, 2});
    o.mirrorX = false;
    o.mirrorZ = true;
    ExpectNear(Apply(ModelMatrix(o), {1, 1, 1}), {2, 2, -2});
}

TEST(ModelMatrix, RotatesAboutZThenXThenYThenTranslates) {
    SceneObject o;
    o.roll = 90.0f;  // x axis -> y axis
    o.pitch = 90.0f; // y axis -> z axis
    o.yaw = 90.0f;   // z axis -> x axis
    o.posX = 10.0f;
    // Roll takes (1, 0, 0) to (0, 1, 0), pitch takes that to (0, 0, 1), yaw brings it back to (1,
    // 0, 0), and the translation comes last: 1 + 10 = 11.
    ExpectNear(Apply(ModelMatrix(o), {1, 0, 0}), {11, 0, 0});
    o.yaw = 0.0f;
    ExpectNear(Apply(ModelMatrix(o), {1, 0, 0}), {10, 0, 1});
}

TEST(ModelMatrix, FixtureHalfPlacementMapsTheInjectionPoint) {
    HalfTransform t;
    t.position_y = 10.0;
    t.rotation_y = 90.0;
    t.rotation_x = 5.0;
    t.rotation_z = 7.0;
    t.scale = 1.5;
    SceneObject half;
    half.mirrorX = true;
    ApplyHalfTransform(half, t);
    EXPECT_EQ(half.yaw, 90.0f);
    EXPECT_EQ(half.pitch, 5.0f);
    EXPECT_EQ(half.roll, 7.0f);
    EXPECT_EQ(half.scale, 1.5f);
    EXPECT_FALSE(half.mirrorX);
    ExpectNear(Apply(ModelMatrix(half), {0, 0, 0}), {0, 10, 0});
}

TEST(SceneObject, StartsEmptyWithUnitScale) {
    const SceneObject o;
    EXPECT_EQ(o.isPart, 1u);
    EXPECT_EQ(o.scale, 1.0f);
    EXPECT_EQ(o.vertexArray + o.vertexBuffer + o.indexBuffer + o.indexCount, 0u);
    EXPECT_TRUE(o.shape.IsNull());
    EXPECT_FALSE(o.hasSolid || o.hasCutShape || o.hasNeighbours || o.mirrorX || o.mirrorZ);
    const Scene scene;
    EXPECT_FALSE(scene.sprue.hasSprue);
    EXPECT_EQ(scene.sprue.radius, 2.5f);
    EXPECT_FALSE(scene.results.hasShot);
}

TEST(InjectionType, FollowsY) {
    EXPECT_EQ(InjectionTypeForY(0.0f), InjectionType::Radial);
    EXPECT_EQ(InjectionTypeForY(-0.0f), InjectionType::Radial);
    EXPECT_EQ(InjectionTypeForY(0.001f), InjectionType::Axial);
    // NaN compares unequal to zero, so it lands with the non-zero heights.
    EXPECT_EQ(InjectionTypeForY(std::nanf("")), InjectionType::Axial);
}

TEST(TriangleNeighbours, PairsSharedEdgesOnce) {
    // Triangles 0, 1 and 2 all use the edge 0-1; triangle 3 shares edge 1-2 with triangle 0.
    const std::vector<uint32_t> indices = {0, 1, 2, 1, 0, 3, 0, 1, 4, 2, 1, 5};
    const std::vector<int32_t> n = ComputeTriangleNeighbours(indices);
    // Slot 3 * t + e names the triangle across edge e of triangle t, or holds -1. Edge 0-1 is
    // paired between triangles 0 and 1, so triangle 2, its third user, gets -1.
    EXPECT_EQ(n, (std::vector<int32_t>{1, 3, -1, 0, -1, -1, -1, -1, -1, 0, -1, -1}));
}

TEST(TriangleNeighbours, BuiltOnceOnTheObject) {
    SceneObject o;
    o.indices = {0, 1, 2, 2, 1, 3};
    EnsureTriangleNeighbours(o);
    EXPECT_TRUE(o.hasNeighbours);
    EXPECT_EQ(o.triangleNeighbours, (std::vector<int32_t>{-1, 1, -1, 0, -1, -1}));
    o.indices.clear();
    // The emptied index list would give an empty table, so a size of 6 shows that hasNeighbours
    // stops a second build.
    EnsureTriangleNeighbours(o);
    EXPECT_EQ(o.triangleNeighbours.size(), 6u);
}

} // namespace
} // namespace tavrel
