// Built on CGAL, whose headers take long to compile: the analysis's only source that includes them.
#include "analysis/TriangleRays.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Simple_cartesian.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavrel {

// Plain doubles: a ray that grazes an edge may go either way, which the classes tolerate,
// and exact predicates cost several times more on rays that start on the surface.
using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;

// A triangle with the normal its rays are judged by, and its place in the caller's lists.
struct Facet {
    Triangle triangle;
    Kernel::Vector_3 normal;
    size_t index;
};

struct FacetPrimitive {
    using Id = std::vector<Facet>::const_iterator;
    using Datum = Triangle;
    using Point = Kernel::Point_3;
    FacetPrimitive() = default;
    explicit FacetPrimitive(Id id) : id_(id) {}
    Id id() const { return id_; }
    const Datum& datum() const { return id_->triangle; }
    Point reference_point() const { return id_->triangle.vertex(0); }

private:
    Id id_;
};

struct TriangleRays::Tree {
    std::vector<Facet> facets;
    CGAL::AABB_tree<CGAL::AABB_traits<Kernel, FacetPrimitive>> tree;
};

TriangleRays::TriangleRays(const std::vector<double>& corners, const std::vector<std::array<double, 3>>& normals)
    : tree(std::make_unique<Tree>()) {
    tree->facets.reserve(normals.size());
    for (size_t i = 0, t = 0; i + 8 < corners.size() && t < normals.size(); i += 9, ++t) {
        const Triangle triangle(Point(corners[i], corners[i + 1], corners[i + 2]),
                                Point(corners[i + 3], corners[i + 4], corners[i + 5]),
                                Point(corners[i + 6], corners[i + 7], corners[i + 8]));
        if (!triangle.is_degenerate())
            tree->facets.push_back({triangle, Kernel::Vector_3(normals[t][0], normals[t][1], normals[t][2]), t});
    }
    tree->tree.insert(tree->facets.cbegin(), tree->facets.cend());
    // Built here, not on the first query, so that queries from several threads only read.
    tree->tree.build();
}

TriangleRays::~TriangleRays() = default;

namespace {

// Walks the tree for a triangle the ray enters, and stops at the first: a triangle facing
// away is passed over before the costlier intersection test.
class EnteringTraits {
public:
    EnteringTraits(const Kernel::Vector_3& along, double facing) : along(along), facing(facing) {}

    bool go_further() const { return !found; }
    void intersection(const Kernel::Ray_3& ray, const FacetPrimitive& primitive) {
        if (primitive.id()->normal * along < -facing && CGAL::do_intersect(ray, primitive.datum())) found = true;
    }
    template <typename Node> bool do_intersect(const Kernel::Ray_3& ray, const Node& node) const {
        return CGAL::do_intersect(ray, node.bbox());
    }
    bool Found() const { return found; }

private:
    Kernel::Vector_3 along;
    double facing;
    bool found = false;
};

} // namespace

bool TriangleRays::Blocked(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                           double facing) const {
    if (tree->facets.empty()) return false;
    const Kernel::Vector_3 along(direction[0], direction[1], direction[2]);
    EnteringTraits traits(along, facing);
    tree->tree.traversal(Kernel::Ray_3(Point(origin[0], origin[1], origin[2]), along), traits);
    return traits.Found();
}

namespace {

// Walks the tree nearest box first for the nearest triangle the ray leaves by (or, with
// `entering`, enters by), passing over boxes the ray enters beyond the nearest such triangle
// found so far.
class ExitTraits {
public:
    using Priority = double;

    ExitTraits(const Kernel::Ray_3& ray, double facing, size_t skip, bool entering)
        : origin(ray.source()), along(ray.to_vector()), facing(facing), skip(skip), entering(entering) {
        for (int i = 0; i < 3; ++i)
            inverse[i] = 1.0 / along[i];
    }

    bool go_further() const { return true; }
    void intersection(const Kernel::Ray_3& ray, const FacetPrimitive& primitive) {
        const Facet& facet = *primitive.id();
        const double facingAlong = facet.normal * along;
        if (facet.index == skip || (entering ? facingAlong >= -facing : facingAlong <= facing)) return;
        const Triangle& triangle = facet.triangle;
        // Where the ray meets the triangle's plane, before the costlier test of whether it meets the triangle.
        const Kernel::Vector_3 plane = CGAL::cross_product(triangle[1] - triangle[0], triangle[2] - triangle[0]);
        const double distance = (plane * (triangle[0] - origin)) / (plane * along);
        if (!(distance >= 0.0 && distance < nearest)) return;
        if (CGAL::do_intersect(ray, triangle)) {
            nearest = distance;
            nearestIndex = facet.index;
        }
    }
    template <typename Node> bool do_intersect(const Kernel::Ray_3&, const Node& node) const {
        return Entry(node.bbox()) < nearest;
    }
    template <typename Node>
    std::pair<bool, double> do_intersect_with_priority(const Kernel::Ray_3&, const Node& node) const {
        const double entry = Entry(node.bbox());
        return {entry < nearest, -entry};
    }
    std::optional<double> Nearest() const {
        return nearest < std::numeric_limits<double>::infinity() ? std::optional<double>(nearest) : std::nullopt;
    }
    size_t NearestIndex() const { return nearestIndex; }

private:
    // Distance along the ray to where it enters the box; infinite when it misses it.
    double Entry(const CGAL::Bbox_3& box) const {
        double enter = 0.0, leave = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            const double low = box.min(i) - origin[i], high = box.max(i) - origin[i];
            if (along[i] == 0.0) {
                if (low > 0.0 || high < 0.0) return std::numeric_limits<double>::infinity();
                continue;
            }
            const double a = low * inverse[i], b = high * inverse[i];
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        return enter <= leave ? enter : std::numeric_limits<double>::infinity();
    }

    Point origin;
    Kernel::Vector_3 along;
    std::array<double, 3> inverse;
    double facing;
    size_t skip;
    bool entering;
    double nearest = std::numeric_limits<double>::infinity();
    size_t nearestIndex = 0;
};

} // namespace

std::optional<double> TriangleRays::Exit(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                                         double facing, size_t skip) const {
    const Kernel::Ray_3 ray(Point(origin[0], origin[1], origin[2]),
                            Kernel::Vector_3(direction[0], direction[1], direction[2]));
    ExitTraits traits(ray, facing, skip, false);
    tree->tree.traversal_with_priority(ray, traits);
    return traits.Nearest();
}

std::optional<double> TriangleRays::Entry(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                                          double facing, size_t skip, size_t* entered) const {
    if (tree->facets.empty()) return std::nullopt;
    const Kernel::Ray_3 ray(Point(origin[0], origin[1], origin[2]),
                            Kernel::Vector_3(direction[0], direction[1], direction[2]));
    ExitTraits traits(ray, facing, skip, true);
    tree->tree.traversal_with_priority(ray, traits);
    if (entered && traits.Nearest()) *entered = traits.NearestIndex();
    return traits.Nearest();
}

void TriangleRays::PrepareDistances() {
    if (!tree->facets.empty()) tree->tree.accelerate_distance_queries();
}

double TriangleRays::Distance(const std::array<double, 3>& point) const {
    if (tree->facets.empty()) return std::numeric_limits<double>::infinity();
    return std::sqrt(tree->tree.squared_distance(Point(point[0], point[1], point[2])));
}

} // namespace tavrel
