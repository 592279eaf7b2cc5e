#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel {

// A set of triangles held in a bounding-volume tree (CGAL's AABB tree) to ask whether rays
// meet them. Queries may run on several threads at once.
class TriangleRays {
public:
    // Nine coordinates per triangle, and its outward unit normal.
    TriangleRays(const std::vector<double>& corners, const std::vector<std::array<double, 3>>& normals);
    ~TriangleRays();
    TriangleRays(const TriangleRays&) = delete;
    TriangleRays& operator=(const TriangleRays&) = delete;

    // True when the ray from `origin` along the unit `direction` enters the triangles: it
    // meets one whose normal faces the ray by more than `facing` (the cosine between the
    // ray and the inward normal). Triangles the ray leaves by, or grazes, do not count: on
    // a faceted curved surface the ray from one facet clips its neighbours' chords.
    bool Blocked(const std::array<double, 3>& origin, const std::array<double, 3>& direction, double facing) const;

    // Distance from `origin` along the unit `direction` to the nearest triangle the ray leaves
    // by: one whose normal faces along the ray by more than `facing`, since whether a ray that
    // skims a triangle crosses it is down to rounding. Triangle `skip` (its place in the
    // constructor's lists), the one the ray starts from, is passed over. Nothing when the ray
    // leaves by none.
    std::optional<double> Exit(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                               double facing, size_t skip) const;

    // Distance from `origin` along the unit `direction` to the nearest triangle the ray enters
    // by: one whose normal faces against the ray by more than `facing`, whose place in the
    // constructor's lists goes to `entered` when given. Triangle `skip` is passed over.
    // Nothing when the ray enters none.
    std::optional<double> Entry(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                                double facing, size_t skip, size_t* entered = nullptr) const;

    // Readies the tree for Distance; call once before querying from several threads.
    void PrepareDistances();
    // The distance from the point to the nearest triangle; infinite when there is none.
    double Distance(const std::array<double, 3>& point) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree;
};

} // namespace tavrel
