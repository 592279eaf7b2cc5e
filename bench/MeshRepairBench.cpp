// Mesh repair against plain import on a 1M-triangle torus. The damaged file has every
// facet corner written on its own and moved by up to 1e-7 of the bounding-box diagonal
// (so copies of a vertex no longer weld on the reader's grid) and five small holes; the
// clean file is the same torus written exactly.
// RATIO mesh_repair_vs_import_1m = repair of the damaged mesh as read, over the plain
// import of the clean file up to the solid: reading and welding, the closedness check
// and the self-intersection test. Building the B-rep solid is left out of both: it is
// the same work after either, and for a million faces it needs many gigabytes.
#include "BenchOutput.h"

#include "geometry/MeshBounds.h"
#include "import/MeshRepair.h"
#include "import/MeshTopology.h"
#include "import/StlReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRings = 1000, kSegments = 500; // 2 · rings · segments = 1,000,000 facets

void WriteTorus(const std::string& path, float jitter, bool holes) {
    std::vector<float> grid(size_t(kRings) * kSegments * 3);
    for (int i = 0; i < kRings; ++i) {
        const double u = 2.0 * std::numbers::pi * i / kRings;
        for (int j = 0; j < kSegments; ++j) {
            const double v = 2.0 * std::numbers::pi * j / kSegments;
            float* p = &grid[(size_t(i) * kSegments + j) * 3];
            p[0] = float((60.0 + 20.0 * std::cos(v)) * std::cos(u));
            p[1] = float(20.0 * std::sin(v));
            p[2] = float((60.0 + 20.0 * std::cos(v)) * std::sin(u));
        }
    }
    uint32_t state = 2024;
    const auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        return jitter * ((float(state >> 8) / float(1 << 24)) * 2.0f - 1.0f);
    };
    const auto isHole = [&](int i, int j) { return holes && j == 7 && i % (kRings / 5) == 3; };

    std::vector<char> out;
    out.reserve(84 + size_t(50) * 2 * kRings * kSegments);
    out.resize(84, 0);
    uint32_t count = 0;
    const auto facet = [&](int ia, int ja, int ib, int jb, int ic, int jc) {
        char record[50] = {};
        const int corners[3][2] = {{ia, ja}, {ib, jb}, {ic, jc}};
        for (int k = 0; k < 3; ++k) {
            const float* p = &grid[(size_t(corners[k][0] % kRings) * kSegments + corners[k][1] % kSegments) * 3];
            const float moved[3] = {p[0] + noise(), p[1] + noise(), p[2] + noise()};
            std::memcpy(record + 12 + 12 * k, moved, 12);
        }
        out.insert(out.end(), record, record + 50);
        ++count;
    };
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            if (isHole(i, j)) continue;
            facet(i, j, i, j + 1, i + 1, j + 1);
            facet(i, j, i + 1, j + 1, i + 1, j);
        }
    }
    std::memcpy(out.data() + 80, &count, 4);
    std::ofstream(path, std::ios::binary).write(out.data(), std::streamsize(out.size()));
}

} // namespace

int main() {
    using namespace tavrel;
    using namespace tavrel::bench;
    const fs::path folder = fs::temp_directory_path() / ("tavrel-bench-repair-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string cleanPath = (folder / "clean.stl").string();
    const std::string damaged = (folder / "damaged.stl").string();
    WriteTorus(cleanPath, 0.0f, false);
    const float diagonal = std::sqrt(160.0f * 160.0f * 2.0f + 40.0f * 40.0f);
    WriteTorus(damaged, 1e-7f * diagonal, true);

    TriangleMesh clean;
    bool cleanSound = false, cleanCrossed = true;
    const double importSeconds = BestSeconds(1, [&] {
        std::ifstream file(cleanPath, std::ios::binary);
        std::string error;
        ResetBoundsForReading(clean);
        ReadStlBinary(file, clean, error);
        cleanSound = IsSoundClosedMesh(clean.positions, clean.indices);
        cleanCrossed = MeshSelfIntersects(clean.positions, clean.indices);
    });

    TriangleMesh mesh;
    const double readSeconds = BestSeconds(1, [&] {
        std::ifstream file(damaged, std::ios::binary);
        std::string error;
        ResetBoundsForReading(mesh);
        ReadStlBinary(file, mesh, error);
    });
    const size_t trianglesRead = mesh.indices.size() / 3;
    MeshRepairReport report;
    const double repairSeconds = BestSeconds(1, [&] { report = RepairMesh(mesh.positions, mesh.indices); });
    const bool repairedSound = IsSoundClosedMesh(mesh.positions, mesh.indices);

    std::printf("damaged mesh: %zu triangles read; %s; closed and sound after repair: %s\n", trianglesRead,
                report.Summary().c_str(), repairedSound ? "yes" : "no");
    std::printf("clean mesh: %zu triangles, sound: %s, self-intersecting: %s\n", clean.indices.size() / 3,
                cleanSound ? "yes" : "no", cleanCrossed ? "yes" : "no");
    Figure("mesh_repair_1m_plain_import", importSeconds, "s");
    Figure("mesh_repair_1m_read_damaged", readSeconds, "s");
    Figure("mesh_repair_1m_repair", repairSeconds, "s");
    Ratio("mesh_repair_vs_import_1m", repairSeconds, importSeconds);
    fs::remove_all(folder);
    return 0;
}
