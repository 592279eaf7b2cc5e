#include "BenchOutput.h"
#include "GeneratedStl.h"

#include "import/MeshImportQuality.h"
#include "import/ModelImport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Peak resident memory of this process so far, in kB (VmHWM).
long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// Starts a new peak measurement from the current resident size.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("tavrel-bench-mem-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string stl = (folder / "torus2m.stl").string();
    tavrel::bench::WriteTorusStl(stl, 1000, 1000);
    const double fileMb = double(fs::file_size(stl)) / (1024.0 * 1024.0);

    tavrel::SetMeshImportQuality(2, folder / "tavrel.cfg");
    ResetPeakRss();
    const long before = PeakRssKb();
    const tavrel::ImportResult result = tavrel::ImportModelFile(stl, 0.05, 0.5);
    const long peak = PeakRssKb();

    if (!result.error.empty()) std::fprintf(stderr, "import failed: %s\n", result.error.c_str());
    tavrel::bench::Figure("import_2m_peak_rss_mb", double(peak) / 1024.0, "MB");
    tavrel::bench::Figure("import_2m_peak_rss_growth_mb", double(peak - before) / 1024.0, "MB");
    tavrel::bench::Figure("import_2m_file_mb", fileMb, "MB");
    tavrel::bench::Ratio("import_2m_peak_rss_vs_file", double(peak) / 1024.0, fileMb);
    fs::remove_all(folder);
    return result.error.empty() ? 0 : 1;
}
