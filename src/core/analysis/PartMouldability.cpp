#include "analysis/PartMouldability.h"

#include "document/ModelMatrix.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstdio>

namespace tavrel {
namespace {

constexpr double kPi = 3.14159265358979323846;

glm::dmat3 RotationOf(const SceneObject& part) {
    const double a = part.yaw * kPi / 180.0, b = part.pitch * kPi / 180.0, c = part.roll * kPi / 180.0;
    const glm::dmat3 yaw(std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a));
    const glm::dmat3 pitch(1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b));
    const glm::dmat3 roll(std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1);
    return yaw * pitch * roll;
}

// The rotation that takes the unit vector `from` onto +Y by the shortest turn.
glm::dmat3 TurnOnto(const glm::dvec3& from) {
    const glm::dvec3 up(0, 1, 0);
    const double cosine = glm::dot(from, up);
    if (cosine > 1.0 - 1e-12) return glm::dmat3(1.0);
    if (cosine < -1.0 + 1e-12) return glm::dmat3(1, 0, 0, 0, -1, 0, 0, 0, -1);
    const glm::dvec3 axis = glm::normalize(glm::cross(from, up));
    const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    // Columns of the rotation about `axis` by `angle`.
    return glm::dmat3(t * x * x + c, t * x * y + s * z, t * x * z - s * y, t * x * y - s * z, t * y * y + c,
                      t * y * z + s * x, t * x * z + s * y, t * y * z - s * x, t * z * z + c);
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

PartTriangles WorldTriangles(const SceneObject& part) {
    const glm::mat4 model = ModelMatrix(part);
    std::vector<float> world(part.positions.size());
    for (size_t v = 0; v + 2 < part.positions.size(); v += 3) {
        const glm::vec4 p = model * glm::vec4(part.positions[v], part.positions[v + 1], part.positions[v + 2], 1.0f);
        world[v] = p.x;
        world[v + 1] = p.y;
        world[v + 2] = p.z;
    }
    PartTriangles triangles = WeldTriangles(world, part.indices);
    // A mirrored placement turns the triangles inside out: their normals must still face out.
    if (part.mirrorX != part.mirrorZ)
        for (auto& t : triangles.triangles)
            std::swap(t[1], t[2]);
    return triangles;
}

MouldabilityReport AnalysePart(const SceneObject& part, double verticalBelowDeg) {
    return MouldabilityProbe(WorldTriangles(part)).Analyse({0.0, 1.0, 0.0}, verticalBelowDeg);
}

std::optional<float> PartingPlaneShift(const PartingLine& line) {
    if (!line.found || !line.flat) return std::nullopt;
    return static_cast<float>(-line.height);
}

std::string SteppedPartingLineMessage(size_t object, const PartingLine& line) {
    return "The parting line of object " + std::to_string(object) + " runs from Y = " + Format("%.2f", line.minY) +
           " to Y = " + Format("%.2f", line.maxY) + ": a flat parting plane leaves an undercut or a step.";
}

std::array<float, 3> TurnedRotation(const SceneObject& part, const std::array<double, 3>& direction) {
    const glm::dmat3 m =
        TurnOnto(glm::normalize(glm::dvec3(direction[0], direction[1], direction[2]))) * RotationOf(part);
    const glm::vec3 angles = EulerAnglesOf(glm::mat3(m));
    return {angles.x, angles.y, angles.z};
}

float TurnedPositionY(const SceneObject& part, const PullAdvice& advice) {
    // Turned about its origin, a point's new height is its old distance along the
    // direction from the origin, plus the origin's height.
    const double along =
        part.posX * advice.direction[0] + part.posY * advice.direction[1] + part.posZ * advice.direction[2];
    return static_cast<float>(along - advice.partingHeight);
}

std::string OrientMessage(const PullAdvice& advice) {
    if (advice.undercutRegions == 0) {
        return "Undercut area 0 mm\u00b2, parting line " +
               std::string(advice.flat ? "flat at its widest section."
                                       : "not flat: it needs a stepped parting surface.");
    }
    return "Best direction leaves " + std::to_string(advice.undercutRegions) +
           (advice.undercutRegions == 1 ? " undercut region, " : " undercut regions, ") +
           Format("%.0f", advice.undercutArea) + " mm\u00b2: consider a side action or a redesign.";
}

} // namespace tavrel
