// Our binary STL reading and welding against Open CASCADE's RWStl on the same files.
#include "BenchOutput.h"
#include "GeneratedStl.h"

#include "geometry/MeshBounds.h"
#include "import/StlReader.h"

#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavrel;

namespace {

struct Counts {
    size_t triangles = 0, vertices = 0;
};

Counts ReadOurs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    std::string error;
    if (!ReadStlBinary(in, mesh, error)) throw std::runtime_error(error);
    return {mesh.indices.size() / 3, mesh.positions.size() / 3};
}

Counts ReadReference(const std::string& path) {
    const Handle(Poly_Triangulation) triangulation = RWStl::ReadFile(path.c_str());
    if (triangulation.IsNull()) throw std::runtime_error("RWStl could not read " + path);
    return {size_t(triangulation->NbTriangles()), size_t(triangulation->NbNodes())};
}

void Compare(const std::string& path, const char* ratioName, const char* label) {
    Counts ours, reference;
    const double oursSeconds = bench::BestSeconds(3, [&] { ours = ReadOurs(path); });
    const double referenceSeconds = bench::BestSeconds(3, [&] { reference = ReadReference(path); });
    std::printf("%s: ours %zu triangles %zu vertices in %.3f s, RWStl %zu triangles %zu vertices in %.3f s\n", label,
                ours.triangles, ours.vertices, oursSeconds, reference.triangles, reference.vertices, referenceSeconds);
    bench::Ratio(ratioName, oursSeconds, referenceSeconds);
    const std::string figure = std::string("stl_read_") + label;
    bench::Figure((figure + "_triangles_per_second").c_str(), double(ours.triangles) / oursSeconds, "triangles/s");
    bench::Figure((figure + "_rwstl_triangles_per_second").c_str(), double(reference.triangles) / referenceSeconds,
                  "triangles/s");
}

} // namespace

int main() {
    std::string folder = (fs::temp_directory_path() / "tavrel-stl-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    int status = 0;
    try {
        const std::string torus = folder + "/torus-2m.stl";
        tavrel::bench::WriteTorusStl(torus, 1000, 1000);
        Compare(torus, "stl_read_vs_rwstl", "torus_2m");

        const std::string head = std::string(TAVREL_TESTDATA_DIR) + "/head.stl";
        if (fs::exists(head)) {
            Compare(head, "stl_read_vs_rwstl_head", "head");
        } else {
            std::printf("skipped head.stl: %s is missing\n", head.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stl_read: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
