#include "BenchOutput.h"

#include "geometry/RenderMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A wavy height field: smooth hills with sharp folds, about one million triangles.
void WavySurface(int n, std::vector<float>& positions, std::vector<uint32_t>& indices) {
    positions.reserve(3 * size_t(n + 1) * (n + 1));
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float x = float(i), z = float(j);
            const float y = 3.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f) + ((i / 64) % 2 ? 0.0f : 0.8f * float(i % 64));
            positions.insert(positions.end(), {x, y, z});
        }
    }
    indices.reserve(6 * size_t(n) * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const uint32_t a = uint32_t(i * (n + 1) + j), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
}

} // namespace

int main() {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    WavySurface(708, positions, indices); // 2 * 708^2 = 1,002,528 triangles
    const double triangles = double(indices.size() / 3);

    size_t renderVertices = 0;
    const double seconds = tavrel::bench::BestSeconds(3, [&] {
        renderVertices = tavrel::BuildRenderMesh(positions, indices, tavrel::kCreaseAngleDegrees).vertices.size() / 6;
    });
    tavrel::bench::Figure("render_mesh_tris_per_s", triangles / seconds, "tri/s");
    tavrel::bench::Figure("render_mesh_vertices_per_input_vertex", double(renderVertices) / double(positions.size() / 3),
                          "ratio");
    return 0;
}
