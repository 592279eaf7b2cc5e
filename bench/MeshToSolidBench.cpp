// The direct path of MeshToSolid against sewing one face per triangle, on closed meshes
// of about 2k, 10k and 50k triangles.
#include "BenchOutput.h"

#include "import/MeshToSolid.h"

#include <TopAbs_ShapeEnum.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    std::array<float, 3> boundsMin{}, boundsMax{};
};

// A sphere with ripples, so no two faces share a plane; 2·segments·(rings−1) triangles.
Mesh BumpySphere(uint32_t rings, uint32_t segments) {
    Mesh mesh;
    const auto point = [&](double theta, double phi) {
        const double r = 50.0 * (1.0 + 0.05 * std::sin(7 * theta) * std::cos(9 * phi));
        mesh.positions.insert(mesh.positions.end(),
                              {float(r * std::sin(theta) * std::cos(phi)), float(r * std::sin(theta) * std::sin(phi)),
                               float(r * std::cos(theta))});
    };
    point(0, 0);
    for (uint32_t i = 1; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j)
            point(std::numbers::pi * i / rings, 2 * std::numbers::pi * j / segments);
    }
    point(std::numbers::pi, 0);

    const uint32_t bottom = 1 + (rings - 1) * segments;
    const auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
    for (uint32_t j = 0; j < segments; ++j) {
        mesh.indices.insert(mesh.indices.end(), {0, ring(1, j), ring(1, j + 1)});
        for (uint32_t i = 1; i + 1 < rings; ++i) {
            mesh.indices.insert(mesh.indices.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            mesh.indices.insert(mesh.indices.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
        mesh.indices.insert(mesh.indices.end(), {ring(rings - 1, j), bottom, ring(rings - 1, j + 1)});
    }
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        mesh.boundsMin[i % 3] = std::min(mesh.boundsMin[i % 3], mesh.positions[i]);
        mesh.boundsMax[i % 3] = std::max(mesh.boundsMax[i % 3], mesh.positions[i]);
    }
    return mesh;
}

void Compare(const char* size, uint32_t rings, uint32_t segments, int sewingRuns) {
    using namespace tavrel::bench;
    const Mesh mesh = BumpySphere(rings, segments);
    bool bothSolid = true;
    const double direct = BestSeconds(3, [&] {
        const TopoDS_Shape shape = tavrel::MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax);
        bothSolid = bothSolid && !shape.IsNull() && shape.ShapeType() == TopAbs_SOLID;
    });
    const double sewing = BestSeconds(sewingRuns, [&] {
        const TopoDS_Shape shape = tavrel::SewMeshToShape(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax);
        bothSolid = bothSolid && !shape.IsNull() && shape.ShapeType() == TopAbs_SOLID;
    });

    const std::string name = std::string("mesh_to_solid_") + size;
    Figure((name + "_triangles").c_str(), double(mesh.indices.size() / 3), "triangles");
    Figure((name + "_fast_seconds").c_str(), direct, "s");
    Figure((name + "_sewing_seconds").c_str(), sewing, "s");
    Figure((name + "_both_solid").c_str(), bothSolid ? 1 : 0, "bool");
    Ratio(("mesh_to_solid_fast_vs_sewing_" + std::string(size)).c_str(), direct, sewing);
}

} // namespace

int main() {
    Compare("2k", 21, 50, 3);
    Compare("10k", 51, 100, 1);
    Compare("50k", 101, 250, 1);
    return 0;
}
