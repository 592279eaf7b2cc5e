#pragma once

#include "document/ModelMatrix.h"
#include "document/SceneTypes.h"
#include "scene/Camera.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace tavrel::test {

// Appends an axis-aligned box as 8 welded corners and 12 outward-facing triangles, in the
// order -X, +X, -Y, +Y, -Z, +Z (two triangles each).
inline void AppendBox(SceneObject& part, const glm::vec3& lo, const glm::vec3& hi) {
    const uint32_t base = static_cast<uint32_t>(part.positions.size() / 3);
    for (int corner = 0; corner < 8; ++corner) {
        part.positions.insert(part.positions.end(),
                              {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
    }
    for (uint32_t i :
         {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6}) {
        part.indices.push_back(base + i);
    }
}

inline SceneObject BoxPart(const glm::vec3& lo, const glm::vec3& hi) {
    SceneObject part;
    part.sourcePath = "box.stl";
    AppendBox(part, lo, hi);
    return part;
}

// A vertical ray that comes down onto the world point from 100 mm above it.
inline Ray DownOnto(const glm::vec3& point) { return Ray{point + glm::vec3(0.0f, 100.0f, 0.0f), {0.0f, -1.0f, 0.0f}}; }

// A vertical ray that comes up onto the world point from 100 mm below it.
inline Ray UpOnto(const glm::vec3& point) { return Ray{point - glm::vec3(0.0f, 100.0f, 0.0f), {0.0f, 1.0f, 0.0f}}; }

inline glm::vec3 ToWorld(const SceneObject& part, const glm::vec3& model) {
    return glm::vec3(ModelMatrix(part) * glm::vec4(model, 1.0f));
}

// Every component within the tolerance; the message shows both vectors.
inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    const glm::vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace tavrel::test
