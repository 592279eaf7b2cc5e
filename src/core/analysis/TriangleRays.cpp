// Built on CGAL, whose headers take long to compile: the analysis's only source that includes them.
#include "analysis/TriangleRays.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Simple_cartesian.h>

namespace tavrel {

// Plain doubles: a ray that grazes an edge may go either way, which the classes tolerate,
// and exact predicates cost several times more on rays that start on the surface.
using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;

// A triangle with the normal its rays are judged by.
struct Facet {
    Triangle triangle;
    Kernel::Vector_3 normal;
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
    for (size_t i = 0, t = 0; i + 8 < corners.size() && t < normals.size(); i += 9, ++t) {
        const Triangle triangle(Point(corners[i], corners[i + 1], corners[i + 2]),
                                Point(corners[i + 3], corners[i + 4], corners[i + 5]),
                                Point(corners[i + 6], corners[i + 7], corners[i + 8]));
        if (!triangle.is_degenerate())
            tree->facets.push_back({triangle, Kernel::Vector_3(normals[t][0], normals[t][1], normals[t][2])});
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

} // namespace tavrel
