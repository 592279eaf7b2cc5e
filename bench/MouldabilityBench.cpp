// The mouldability analysis on a 200k-triangle part (one pull, then the search for the best
// pull), and classifying the demo's parts against the separation test on its shot.
#include "BenchOutput.h"

#include "analysis/Mouldability.h"
#include "analysis/OrientSearch.h"
#include "analysis/PartMouldability.h"
#include "analysis/SeparationTest.h"
#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "mould/GenerateMould.h"
#include "scene/ProjectSnapshot.h"
#include "scene/Scene.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

// A closed torus lying flat (axis along Y) of 2 · rings · segments triangles whose tube is
// rippled, so that some of its faces hide from both pulls as real parts' ribs and bosses do.
tavrel::PartTriangles RippledTorus(int rings, int segments) {
    tavrel::PartTriangles part;
    for (int i = 0; i < rings; ++i) {
        const double u = 2.0 * std::numbers::pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double v = 2.0 * std::numbers::pi * j / segments;
            const double tube = 20.0 + 3.0 * std::sin(12.0 * u) * std::cos(3.0 * v);
            part.points.push_back({(60.0 + tube * std::cos(v)) * std::cos(u), tube * std::sin(v),
                                   (60.0 + tube * std::cos(v)) * std::sin(u)});
        }
    }
    const auto corner = [&](int i, int j) { return uint32_t((i % rings) * segments + j % segments); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            part.triangles.push_back({corner(i, j), corner(i, j + 1), corner(i + 1, j + 1)});
            part.triangles.push_back({corner(i, j), corner(i + 1, j + 1), corner(i + 1, j)});
        }
    }
    return part;
}

} // namespace

int main() {
    using namespace tavrel;
    constexpr double kVertical = 1.0; // the draft check's default fail threshold

    const PartTriangles torus = RippledTorus(500, 200);
    std::fprintf(stderr, "part: %zu triangles\n", torus.triangles.size());
    const double map = bench::BestSeconds(3, [&] {
        const MouldabilityProbe probe(torus);
        const MouldabilityReport report = probe.Analyse({0.0, 1.0, 0.0}, kVertical);
        std::fprintf(stderr, "undercut %.1f mm2 in %zu regions, vertical %.1f of %.1f mm2\n", report.undercutArea,
                     report.undercuts.size(), report.verticalArea, report.totalArea);
    });
    bench::Figure("undercut_map_200k_ms", map * 1000.0, "ms");
    const double search = bench::BestSeconds(1, [&] {
        const PullAdvice advice = FindPullDirection(torus, kVertical);
        std::fprintf(stderr, "best (%.3f, %.3f, %.3f), undercut %.1f mm2\n", advice.direction[0], advice.direction[1],
                     advice.direction[2], advice.undercutArea);
    });
    bench::Figure("orient_search_200k_s", search, "s");

    const std::string project = std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp";
    ProjectData data;
    std::string error;
    if (!ReadProjectFile(project, data, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SilentPrompts prompts;
    NullUploader uploader;
    Scene scene(prompts, uploader);
    HeadlessProjectHost host;
    ApplyProjectData(scene, data, host, prompts);
    const FixedFeedParameters dimensions(host.parameters);
    scene.SetFeedParameters(&dimensions);
    if (!GenerateMould(scene) || !scene.results.hasShot) {
        std::fprintf(stderr, "the demo's mould could not be generated\n");
        return 1;
    }
    const double classify = bench::BestSeconds(3, [&] {
        for (const SceneObject& part : scene.parts)
            AnalysePart(part, kVertical);
    });
    const double separation = bench::BestSeconds(3, [&] {
        RunSeparationTest(scene.results.shotShape, scene.results.halfShapes, PreviewSeparationSettings(std::nullopt));
    });
    std::fprintf(stderr, "demo: classification %.4f s, separation test %.4f s\n", classify, separation);
    bench::Ratio("undercut_map_vs_separation_test_demo", classify, separation);
    return 0;
}
