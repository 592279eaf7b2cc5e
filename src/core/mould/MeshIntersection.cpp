// Built on CGAL, whose headers take long to compile: kept apart from the kernel's headers.
#include "mould/MeshIntersection.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <exception>
#include <map>
#include <tuple>

// After CGAL: the kernel's headers define a macro named as a CGAL type.
#include <gp_XYZ.hxx>

namespace tavrel {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;

struct ClosedMesh::Data {
    CGAL::Surface_mesh<Point> mesh;
    CGAL::Bbox_3 box;
};

namespace {

using Mesh = CGAL::Surface_mesh<Point>;

double VolumeOf(const Mesh& mesh) { return mesh.is_empty() ? 0.0 : PMP::volume(mesh); }

// What corefinement takes without checking: closed, no face of zero area, no two faces
// crossing. Given anything else it may crash rather than fail.
bool Sound(const Mesh& mesh) {
    if (!CGAL::is_closed(mesh)) return false;
    for (const auto f : mesh.faces())
        if (PMP::is_degenerate_triangle_face(f, mesh)) return false;
    return !PMP::does_self_intersect(mesh);
}

// Meshes are copied: corefinement refines both of its arguments in place.
std::optional<Mesh> Boolean(const Mesh& a, const Mesh& b, bool difference) {
    Mesh first = a, second = b, out;
    const auto checked = CGAL::parameters::throw_on_self_intersection(true);
    const bool done = difference ? PMP::corefine_and_compute_difference(first, second, out, checked, checked)
                                 : PMP::corefine_and_compute_intersection(first, second, out, checked, checked);
    if (!done) return std::nullopt;
    return out;
}

CGAL::Bbox_3 BoxOf(const Mesh& mesh) {
    CGAL::Bbox_3 box;
    for (const auto v : mesh.vertices())
        box += mesh.point(v).bbox();
    return box;
}

} // namespace

ClosedMesh::ClosedMesh(std::unique_ptr<Data> data) : data(std::move(data)) {
    this->data->box = BoxOf(this->data->mesh);
}

ClosedMesh::~ClosedMesh() = default;

double ClosedMesh::Volume() const { return VolumeOf(data->mesh); }

std::shared_ptr<const ClosedMesh> ClosedMesh::FromCorners(const std::vector<gp_XYZ>& corners) {
    if (corners.empty() || corners.size() % 3 != 0) return nullptr;
    try {
        std::vector<Point> points;
        std::vector<std::array<size_t, 3>> triangles;
        std::map<std::tuple<double, double, double>, size_t> index;
        for (size_t t = 0; t < corners.size(); t += 3) {
            std::array<size_t, 3> triangle;
            for (size_t k = 0; k < 3; ++k) {
                const gp_XYZ& c = corners[t + k];
                const auto [at, added] = index.try_emplace({c.X(), c.Y(), c.Z()}, points.size());
                if (added) points.emplace_back(c.X(), c.Y(), c.Z());
                triangle[k] = at->second;
            }
            // A corner met twice makes no triangle: meshers leave such slivers at poles.
            if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2]) continue;
            triangles.push_back(triangle);
        }
        if (!PMP::is_polygon_soup_a_polygon_mesh(triangles)) return nullptr;
        auto data = std::make_unique<Data>();
        PMP::polygon_soup_to_polygon_mesh(points, triangles, data->mesh);
        if (!Sound(data->mesh) || VolumeOf(data->mesh) <= 0.0) return nullptr;
        return std::make_shared<const ClosedMesh>(std::move(data));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<double> CommonVolume(const ClosedMesh& a, const ClosedMesh& b,
                                   const std::vector<const ClosedMesh*>& minus) {
    if (!CGAL::do_overlap(a.Mesh().box, b.Mesh().box)) return 0.0;
    try {
        std::optional<Mesh> common = Boolean(a.Mesh().mesh, b.Mesh().mesh, false);
        for (const ClosedMesh* other : minus) {
            if (!common || common->is_empty()) break;
            if (!CGAL::do_overlap(BoxOf(*common), other->Mesh().box)) continue;
            // A result's rounded points may leave it short of what the next boolean needs.
            if (!Sound(*common)) return std::nullopt;
            common = Boolean(*common, other->Mesh().mesh, true);
        }
        if (!common) return std::nullopt;
        return VolumeOf(*common);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tavrel
