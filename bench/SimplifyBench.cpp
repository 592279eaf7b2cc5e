// SimplifyMesh against meshoptimizer's sloppy simplifier, both clustering a 2M-triangle
// closed mesh down to 10,000 triangles.
#include "BenchOutput.h"

#include "import/MeshSimplify.h"

#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
};

// A sphere with ripples, so clusters are not all alike; 2·segments·(rings−1) triangles.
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
    for (uint32_t i = 1; i + 1 < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            mesh.indices.insert(mesh.indices.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            mesh.indices.insert(mesh.indices.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    }
    for (uint32_t j = 0; j < segments; ++j) {
        mesh.indices.insert(mesh.indices.end(), {0, ring(1, j), ring(1, j + 1)});
        mesh.indices.insert(mesh.indices.end(), {ring(rings - 1, j), bottom, ring(rings - 1, j + 1)});
    }
    return mesh;
}

} // namespace

int main() {
    using namespace tavrel::bench;
    constexpr uint32_t target = 10000;
    const Mesh mesh = BumpySphere(501, 2000);
    Figure("simplify_input_triangles", double(mesh.indices.size() / 3), "triangles");

    std::vector<float> outPositions;
    std::vector<uint32_t> outIndices;
    const double ours =
        BestSeconds(5, [&] { tavrel::SimplifyMesh(mesh.positions, mesh.indices, target, outPositions, outIndices); });

    std::vector<uint32_t> destination(mesh.indices.size());
    size_t referenceIndices = 0;
    const double reference = BestSeconds(5, [&] {
        referenceIndices =
            meshopt_simplifySloppy(destination.data(), mesh.indices.data(), mesh.indices.size(), mesh.positions.data(),
                                   mesh.positions.size() / 3, 3 * sizeof(float), 3 * size_t{target}, 1.0f, nullptr);
    });

    Figure("simplify_ours_seconds", ours, "s");
    Figure("simplify_meshopt_sloppy_seconds", reference, "s");
    Figure("simplify_ours_triangles", double(outIndices.size() / 3), "triangles");
    Figure("simplify_meshopt_sloppy_triangles", double(referenceIndices / 3), "triangles");
    Ratio("simplify_vs_meshopt_sloppy", ours, reference);
    return 0;
}
