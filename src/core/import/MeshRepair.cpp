// One of the few sources that include CGAL: its headers cost about a minute and a half to compile.
#include "import/MeshRepair.h"

#include "import/MeshTopology.h"
#include "import/MeshWeld.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>

namespace tavrel {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Halfedge = Mesh::Halfedge_index;
using Face = Mesh::Face_index;
namespace PMP = CGAL::Polygon_mesh_processing;

// Vertices closer than this fraction of the bounding-box diagonal are one vertex.
constexpr double kMergeShare = 1e-5;
// More border edges than this share of all edges: an open surface, not a solid with holes.
constexpr double kOpenShare = 0.05;
// A hole is filled when its border has at most this share of its piece's edges.
constexpr double kSmallHoleShare = 0.03;
// Triangles lower than this (mm) have no plane the kernel can use.
constexpr double kSliverHeight = 1e-7;
// Closed pieces enclosing less than this fraction of their box diagonal cubed are flat.
constexpr double kFlatVolume = 1e-9;
// Needles and caps, removed only from meshes that cross themselves: an edge this many times
// shorter than the longest, or a triangle this many times lower than it is long (a corner
// of about 179.7°); the library's cap test takes the angle. Collapses stay below this
// share of the diagonal.
constexpr double kNeedleRatio = 1000.0;
constexpr double kCapRatio = 200.0;
constexpr double kCapAngle = 3.1364; // radians, about 179.7°
constexpr double kCollapseShare = 0.01;

// `split` counts the vertices added where pieces met at a non-manifold edge or vertex.
Mesh BuildMesh(const std::vector<float>& positions, const std::vector<uint32_t>& indices, size_t* split = nullptr) {
    std::vector<Point> points;
    points.reserve(positions.size() / 3);
    for (size_t i = 0; i + 2 < positions.size(); i += 3)
        points.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
    std::vector<std::array<size_t, 3>> polygons;
    polygons.reserve(indices.size() / 3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        polygons.push_back({indices[i], indices[i + 1], indices[i + 2]});
    // Pieces wound against each other and non-manifold edges and vertices are split apart
    // only when there are any: the soup handling is the costly part.
    const size_t pointsBefore = points.size();
    if (!PMP::is_polygon_soup_a_polygon_mesh(polygons)) PMP::orient_polygon_soup(points, polygons);
    if (split) *split = points.size() - pointsBefore;
    Mesh mesh;
    PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
    return mesh;
}

double Height(const Point& a, const Point& b, const Point& c) {
    const double longest =
        std::sqrt(std::max({CGAL::squared_distance(a, b), CGAL::squared_distance(b, c), CGAL::squared_distance(c, a)}));
    if (longest <= 0.0) return 0.0;
    return std::sqrt(CGAL::cross_product(b - a, c - a).squared_length()) / longest;
}

// A sliver's longest edge is flipped: both angles beside it are acute, so its third corner
// lies over that edge and the two new triangles cover the same ground without the sliver.
size_t FlipSlivers(Mesh& mesh) {
    size_t flipped = 0;
    for (int pass = 0; pass < 3; ++pass) {
        size_t thisPass = 0;
        for (const Face f : mesh.faces()) {
            const Halfedge h0 = mesh.halfedge(f);
            const Halfedge hs[3] = {h0, mesh.next(h0), mesh.next(mesh.next(h0))};
            const Point& a = mesh.point(mesh.source(hs[0]));
            const Point& b = mesh.point(mesh.source(hs[1]));
            const Point& c = mesh.point(mesh.source(hs[2]));
            if (Height(a, b, c) >= kSliverHeight) continue;
            Halfedge longest = hs[0];
            double longestLength = -1.0;
            for (const Halfedge h : hs) {
                const double length = CGAL::squared_distance(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)));
                if (length > longestLength) {
                    longestLength = length;
                    longest = h;
                }
            }
            const Halfedge across = mesh.opposite(longest);
            if (mesh.is_border(across)) continue;
            const auto apex = mesh.target(mesh.next(longest));
            const auto far = mesh.target(mesh.next(across));
            if (apex == far || mesh.halfedge(apex, far).is_valid()) continue;
            CGAL::Euler::flip_edge(longest, mesh);
            ++thisPass;
        }
        flipped += thisPass;
        if (thisPass == 0) break;
    }
    return flipped;
}

// Each free edge has one border half-edge.
size_t BorderEdgeCount(const Mesh& mesh) {
    size_t count = 0;
    for (const Halfedge h : mesh.halfedges()) {
        if (mesh.is_border(h)) ++count;
    }
    return count;
}

void FillSmallHoles(Mesh& mesh, MeshRepairReport& report) {
    auto pieceOf = mesh.add_property_map<Face, std::size_t>("f:piece", 0).first;
    const size_t pieces = PMP::connected_components(mesh, pieceOf);
    std::vector<size_t> pieceFaces(pieces, 0);
    for (const Face f : mesh.faces())
        ++pieceFaces[pieceOf[f]];

    std::vector<Halfedge> cycles;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(cycles));
    for (const Halfedge border : cycles) {
        const auto cycle = CGAL::halfedges_around_face(border, mesh);
        const auto edges = static_cast<size_t>(std::distance(cycle.begin(), cycle.end()));
        const size_t piece = pieceOf[mesh.face(mesh.opposite(border))];
        if (double(edges) > kSmallHoleShare * 1.5 * double(pieceFaces[piece])) continue;
        std::vector<Face> patch;
        PMP::triangulate_hole(mesh, border, std::back_inserter(patch));
        if (patch.empty()) continue;
        for (const Face f : patch)
            pieceOf[f] = piece;
        ++report.holesFilled;
        report.holeEdges += edges;
    }
    mesh.remove_property_map(pieceOf);
}

struct Piece {
    size_t borderEdges = 0;
    double volume6 = 0.0;
    bool hasOrigin = false;
    Point origin;
    CGAL::Bbox_3 box;
};

// Closed pieces are turned outward by their own volume's sign, or dropped when flat.
void WriteBodies(Mesh& mesh, std::vector<float>& positions, std::vector<uint32_t>& indices, MeshRepairReport& report) {
    auto bodyMap = mesh.add_property_map<Face, std::size_t>("f:body", 0).first;
    const size_t pieceCount = PMP::connected_components(mesh, bodyMap);

    std::vector<Piece> pieces(pieceCount);
    for (const Face f : mesh.faces()) {
        Piece& piece = pieces[bodyMap[f]];
        const Halfedge h = mesh.halfedge(f);
        const Point& a = mesh.point(mesh.source(h));
        const Point& b = mesh.point(mesh.target(h));
        const Point& c = mesh.point(mesh.target(mesh.next(h)));
        if (!piece.hasOrigin) {
            piece.origin = a;
            piece.hasOrigin = true;
        }
        piece.volume6 += CGAL::determinant(a - piece.origin, b - piece.origin, c - piece.origin);
        piece.box += a.bbox() + b.bbox() + c.bbox();
        for (const Halfedge e : CGAL::halfedges_around_face(h, mesh)) {
            if (mesh.is_border(mesh.opposite(e))) ++piece.borderEdges;
        }
    }

    std::vector<int> fate(pieceCount, 1); // 1 keep, -1 reverse, 0 drop
    for (size_t i = 0; i < pieceCount; ++i) {
        const Piece& piece = pieces[i];
        report.borderEdges += piece.borderEdges;
        if (piece.borderEdges > 0) {
            ++report.openPieces;
            continue;
        }
        const double dx = piece.box.xmax() - piece.box.xmin(), dy = piece.box.ymax() - piece.box.ymin(),
                     dz = piece.box.zmax() - piece.box.zmin();
        const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (std::abs(piece.volume6) <= 6.0 * kFlatVolume * diagonal * diagonal * diagonal) {
            fate[i] = 0;
            ++report.flatBodiesDropped;
            continue;
        }
        ++report.bodies;
        if (piece.volume6 < 0.0) {
            fate[i] = -1;
            ++report.bodiesReversed;
        }
    }

    positions.clear();
    indices.clear();
    std::vector<uint32_t> number(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), UINT32_MAX);
    for (const Face f : mesh.faces()) {
        const int pieceFate = fate[bodyMap[f]];
        if (pieceFate == 0) continue;
        uint32_t corners[3];
        int k = 0;
        for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            if (number[v.idx()] == UINT32_MAX) {
                number[v.idx()] = static_cast<uint32_t>(positions.size() / 3);
                const Point& p = mesh.point(v);
                positions.insert(positions.end(), {float(p.x()), float(p.y()), float(p.z())});
            }
            corners[k++] = number[v.idx()];
        }
        if (pieceFate < 0) std::swap(corners[1], corners[2]);
        indices.insert(indices.end(), {corners[0], corners[1], corners[2]});
    }
    mesh.remove_property_map(bodyMap);
}

} // namespace

std::string MeshRepairReport::Summary() const {
    std::vector<std::string> done;
    const auto count = [&](size_t n, const char* one, const char* many) {
        if (n > 0) done.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
    };
    count(verticesMerged, "vertex merged", "vertices merged");
    count(verticesSplit, "non-manifold vertex split", "non-manifold vertices split");
    count(degenerateRemoved, "degenerate triangle removed", "degenerate triangles removed");
    count(duplicatesRemoved, "duplicate triangle removed", "duplicate triangles removed");
    if (holesFilled > 0) {
        done.push_back(std::to_string(holesFilled) + (holesFilled == 1 ? " hole filled (" : " holes filled (") +
                       std::to_string(holeEdges) + " edges)");
    }
    count(bodiesReversed, "body oriented outward", "bodies oriented outward");
    count(flatBodiesDropped, "flat piece dropped", "flat pieces dropped");
    if (done.empty()) return {};
    if (bodies > 1) done.push_back(std::to_string(bodies) + " bodies");
    std::string text = "Repaired: ";
    for (size_t i = 0; i < done.size(); ++i)
        text += (i > 0 ? ", " : "") + done[i];
    return text;
}

namespace {

// For every vertex, a number its body (the vertices linked through triangles) shares.
std::vector<uint32_t> VertexBodies(const std::vector<uint32_t>& indices, size_t vertexCount) {
    std::vector<uint32_t> parent(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        parent[v] = static_cast<uint32_t>(v);
    const auto root = [&](uint32_t v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (int k = 1; k < 3; ++k) {
            const uint32_t a = root(indices[i]), b = root(indices[i + k]);
            if (a != b) parent[b] = a;
        }
    }
    for (size_t v = 0; v < vertexCount; ++v)
        parent[v] = root(static_cast<uint32_t>(v));
    return parent;
}

// Bodies (pieces sharing vertices) no wider than a few merge distances would be crushed by
// the merge, or vanish: their vertices are kept out of it.
std::vector<bool> BodiesTooSmallToMerge(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                        double tolerance) {
    const size_t vertexCount = positions.size() / 3;
    const std::vector<uint32_t> body = VertexBodies(indices, vertexCount);
    std::vector<CGAL::Bbox_3> boxes(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        boxes[body[v]] += CGAL::Bbox_3(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2], positions[3 * v],
                                       positions[3 * v + 1], positions[3 * v + 2]);
    std::vector<bool> frozen(vertexCount, false);
    bool any = false;
    for (size_t v = 0; v < vertexCount; ++v) {
        const CGAL::Bbox_3& box = boxes[body[v]];
        const double dx = box.xmax() - box.xmin(), dy = box.ymax() - box.ymin(), dz = box.zmax() - box.zmin();
        frozen[v] = std::sqrt(dx * dx + dy * dy + dz * dz) <= 8.0 * tolerance;
        any = any || frozen[v];
    }
    return any ? frozen : std::vector<bool>{};
}

} // namespace

MeshRepairReport RepairMesh(std::vector<float>& positions, std::vector<uint32_t>& indices) {
    MeshRepairReport report;
    // Sizes are the model's: a vertex no triangle uses (an OBJ's stray point) measures nothing.
    DropUnusedVertices(positions, indices);
    const double tolerance = kMergeShare * MeshDiagonal(positions);
    report.verticesMerged =
        MergeNearVertices(positions, indices, tolerance, BodiesTooSmallToMerge(positions, indices, tolerance));
    const TriangleCleanup cleanup = DropCollapsedAndDuplicateTriangles(indices);
    report.degenerateRemoved = cleanup.collapsed;
    report.duplicatesRemoved = cleanup.duplicates;
    if (indices.empty()) return report;

    Mesh mesh = BuildMesh(positions, indices, &report.verticesSplit);
    report.degenerateRemoved += FlipSlivers(mesh);
    if (double(BorderEdgeCount(mesh)) > kOpenShare * double(mesh.number_of_edges())) {
        report.openSurface = true;
    } else {
        FillSmallHoles(mesh, report);
        if (report.holesFilled > 0) FlipSlivers(mesh);
    }
    WriteBodies(mesh, positions, indices, report);
    return report;
}

namespace {

struct Body {
    Mesh mesh;
    double volume6 = 0.0;
    CGAL::Bbox_3 box;
    int depth = 0;
    bool merged = false;
};

double Volume6(const Mesh& mesh) {
    double sum = 0.0;
    for (const Face f : mesh.faces()) {
        const Halfedge h = mesh.halfedge(f);
        const Point& a = mesh.point(mesh.source(h));
        sum += CGAL::determinant(a - CGAL::ORIGIN, mesh.point(mesh.target(h)) - CGAL::ORIGIN,
                                 mesh.point(mesh.target(mesh.next(h))) - CGAL::ORIGIN);
    }
    return sum;
}

// The bodies (vertex-connected pieces) of a mesh as closed meshes of their own; nothing
// when there is one, or any is open or non-manifold.
std::vector<Body> ClosedBodies(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    const size_t vertexCount = positions.size() / 3;
    const std::vector<uint32_t> body = VertexBodies(indices, vertexCount);
    // Most meshes are one body: that is known before anything is copied.
    if (indices.empty()) return {};
    const uint32_t first = body[indices[0]];
    bool one = true;
    for (size_t i = 3; i + 2 < indices.size() && one; i += 3)
        one = body[indices[i]] == first;
    if (one) return {};
    std::vector<int64_t> bodyOf(vertexCount, -1);
    std::vector<std::vector<std::array<size_t, 3>>> soups;
    std::vector<std::vector<Point>> points;
    std::vector<int64_t> local(vertexCount, -1);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t r = body[indices[i]];
        if (bodyOf[r] < 0) {
            bodyOf[r] = static_cast<int64_t>(soups.size());
            soups.emplace_back();
            points.emplace_back();
        }
        const auto b = static_cast<size_t>(bodyOf[r]);
        std::array<size_t, 3> triangle;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = indices[i + k];
            if (local[v] < 0) {
                local[v] = static_cast<int64_t>(points[b].size());
                points[b].emplace_back(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
            }
            triangle[k] = static_cast<size_t>(local[v]);
        }
        soups[b].push_back(triangle);
    }
    if (soups.size() < 2) return {};
    std::vector<Body> bodies(soups.size());
    for (size_t b = 0; b < soups.size(); ++b) {
        if (!PMP::is_polygon_soup_a_polygon_mesh(soups[b])) return {};
        PMP::polygon_soup_to_polygon_mesh(points[b], soups[b], bodies[b].mesh);
        if (!CGAL::is_closed(bodies[b].mesh)) return {};
        bodies[b].volume6 = Volume6(bodies[b].mesh);
        bodies[b].box = PMP::bbox(bodies[b].mesh);
    }
    return bodies;
}

// A point inside the body's surface patch: the centroid of its first face.
Point PointOn(const Mesh& mesh) {
    const Halfedge h = mesh.halfedge(*mesh.faces().begin());
    return CGAL::centroid(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                          mesh.point(mesh.target(mesh.next(h))));
}

bool Contains(const CGAL::Bbox_3& box, const Point& p) {
    return p.x() >= box.xmin() && p.x() <= box.xmax() && p.y() >= box.ymin() && p.y() <= box.ymax() &&
           p.z() >= box.zmin() && p.z() <= box.zmax();
}

// Whether a vertex of either body lies strictly inside the other.
bool Overlap(const Mesh& a, const Mesh& b) {
    for (const auto& [inner, outer] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const CGAL::Side_of_triangle_mesh<Mesh, Kernel> side(*outer);
        for (const auto v : inner->vertices()) {
            if (side(inner->point(v)) == CGAL::ON_BOUNDED_SIDE) return true;
        }
    }
    return false;
}

} // namespace

std::string BodyArrangement::Summary() const {
    std::string text;
    if (reversed > 0) text = std::to_string(reversed) + (reversed == 1 ? " body" : " bodies") + " oriented outward";
    if (united > 0) text += (text.empty() ? "" : ", ") + std::to_string(united + 1) + " overlapping bodies united";
    return text;
}

BodyArrangement ArrangeBodies(std::vector<float>& positions, std::vector<uint32_t>& indices, bool unite) {
    BodyArrangement arrangement;
    std::vector<Body> bodies = ClosedBodies(positions, indices);
    if (bodies.empty()) return arrangement;
    // Each body's tree is built only when a point falls in its box.
    std::vector<std::unique_ptr<CGAL::Side_of_triangle_mesh<Mesh, Kernel>>> sides(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Point p = PointOn(bodies[i].mesh);
        for (size_t j = 0; j < bodies.size(); ++j) {
            if (i == j || !Contains(bodies[j].box, p)) continue;
            if (!sides[j]) sides[j] = std::make_unique<CGAL::Side_of_triangle_mesh<Mesh, Kernel>>(bodies[j].mesh);
            if ((*sides[j])(p) == CGAL::ON_BOUNDED_SIDE) ++bodies[i].depth;
        }
    }
    sides.clear();
    bool changed = false;
    for (Body& body : bodies) {
        const double volume = std::abs(body.volume6) / 6.0;
        if (body.depth > 0) {
            // A shell wound inward inside another is a void, and is filled; one wound outward
            // is a body enclosed in the other, which holds it already.
            const bool isVoid = body.depth % 2 == 1 && body.volume6 < 0.0;
            if (isVoid) {
                arrangement.voidVolume += volume;
                ++arrangement.voids;
            } else {
                ++arrangement.united;
            }
            body.merged = changed = true;
            continue;
        }
        if (body.volume6 < 0.0) {
            PMP::reverse_face_orientations(body.mesh);
            body.volume6 = -body.volume6;
            ++arrangement.reversed;
            changed = true;
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size() && !bodies[i].merged; ++j) {
            if (bodies[j].merged || !CGAL::do_overlap(bodies[i].box, bodies[j].box)) continue;
            if (!PMP::do_intersect(bodies[i].mesh, bodies[j].mesh)) continue;
            if (!unite) {
                ++arrangement.notUnited;
                continue;
            }
            Mesh united;
            Mesh first = bodies[i].mesh, second = bodies[j].mesh;
            // A union the kernel's rounding leaves crossing itself is no better than the two:
            // they stay apart, and the caller hears of it.
            if (!PMP::corefine_and_compute_union(first, second, united) || PMP::does_self_intersect(united)) {
                // Bodies that only touch (along an edge, at a corner) have no common volume to lose.
                if (Overlap(bodies[i].mesh, bodies[j].mesh)) ++arrangement.notUnited;
                continue;
            }
            bodies[i].mesh = std::move(united);
            bodies[i].box = PMP::bbox(bodies[i].mesh);
            bodies[j].merged = changed = true;
            ++arrangement.united;
            j = i; // the grown body may now meet one it missed
        }
    }
    if (!changed) return arrangement;
    positions.clear();
    indices.clear();
    for (Body& body : bodies) {
        if (body.merged) continue;
        body.mesh.collect_garbage();
        const auto first = static_cast<uint32_t>(positions.size() / 3);
        for (const auto v : body.mesh.vertices()) {
            const Point& p = body.mesh.point(v);
            positions.insert(positions.end(), {float(p.x()), float(p.y()), float(p.z())});
        }
        for (const Face f : body.mesh.faces()) {
            for (const auto v : CGAL::vertices_around_face(body.mesh.halfedge(f), body.mesh))
                indices.push_back(first + static_cast<uint32_t>(v.idx()));
        }
    }
    return arrangement;
}

size_t RemoveNeedlesAndCaps(std::vector<float>& positions, std::vector<uint32_t>& indices) {
    if (indices.size() < 12) return 0;
    Mesh mesh = BuildMesh(positions, indices);
    const auto isBad = [&](Face f) {
        const Halfedge h = mesh.halfedge(f);
        const Point& a = mesh.point(mesh.source(h));
        const Point& b = mesh.point(mesh.target(h));
        const Point& c = mesh.point(mesh.target(mesh.next(h)));
        const double ab = CGAL::squared_distance(a, b), bc = CGAL::squared_distance(b, c),
                     ca = CGAL::squared_distance(c, a);
        const double longest = std::max({ab, bc, ca}), shortest = std::min({ab, bc, ca});
        return shortest * kNeedleRatio * kNeedleRatio < longest || Height(a, b, c) * kCapRatio < std::sqrt(longest);
    };
    size_t bad = 0;
    for (const Face f : mesh.faces())
        bad += isBad(f) ? 1 : 0;
    if (bad == 0) return 0;
    const double diagonal = MeshDiagonal(positions);
    PMP::experimental::remove_almost_degenerate_faces(mesh, std::cos(kCapAngle), kNeedleRatio,
                                                      kCollapseShare * diagonal);
    mesh.collect_garbage();
    size_t left = 0;
    for (const Face f : mesh.faces())
        left += isBad(f) ? 1 : 0;
    if (left >= bad) return 0;
    MeshRepairReport ignored;
    WriteBodies(mesh, positions, indices, ignored);
    return bad - left;
}

bool MeshSelfIntersects(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    if (indices.size() < 6) return false;
    Mesh mesh = BuildMesh(positions, indices);
    auto pieceOf = mesh.add_property_map<Face, std::size_t>("f:piece", 0).first;
    const size_t pieceCount = PMP::connected_components(mesh, pieceOf);
    std::vector<std::vector<Face>> pieces(pieceCount);
    for (const Face f : mesh.faces())
        pieces[pieceOf[f]].push_back(f);
    for (const std::vector<Face>& piece : pieces) {
        if (piece.size() > 1 && PMP::does_self_intersect(piece, mesh)) return true;
    }
    return false;
}

} // namespace tavrel
