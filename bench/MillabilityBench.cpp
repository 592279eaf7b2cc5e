// The millability check of both demo halves after Generate Mould, with the default tool.
#include "BenchOutput.h"

#include "analysis/Millability.h"
#include "analysis/MillabilityText.h"
#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "mould/GenerateMould.h"
#include "scene/ProjectSnapshot.h"
#include "scene/Scene.h"

#include <cstdio>
#include <string>
#include <vector>

int main() {
    const std::string project = std::string(TAVREL_SOURCE_DIR) + "/examples/demo.tvp";
    tavrel::ProjectData data;
    std::string error;
    if (!tavrel::ReadProjectFile(project, data, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tavrel::SilentPrompts prompts;
    tavrel::NullUploader uploader;
    tavrel::Scene scene(prompts, uploader);
    tavrel::HeadlessProjectHost host;
    tavrel::ApplyProjectData(scene, data, host, prompts);
    const tavrel::FixedFeedParameters dimensions(host.parameters);
    scene.SetFeedParameters(&dimensions);
    if (!GenerateMould(scene) || scene.results.halfShapes.empty()) {
        std::fprintf(stderr, "Generate Mould made no halves\n");
        return 1;
    }

    std::vector<tavrel::MillabilityReport> reports;
    const double seconds = tavrel::bench::BestSeconds(3, [&] {
        reports.clear();
        for (const TopoDS_Shape& half : scene.results.halfShapes)
            reports.push_back(
                tavrel::AnalyseMillability(half, tavrel::MillingSideOf(half), host.parameters.millingTool));
    });
    bool analysed = true;
    for (const tavrel::MillabilityReport& report : reports) {
        analysed = analysed && report.analysed;
        std::fprintf(stderr, "half of %zu triangles %s\n", report.triangleCount,
                     tavrel::MillabilitySummary(report).c_str());
        for (const tavrel::MillIssue& issue : report.issues)
            std::fprintf(stderr, "  %s\n", tavrel::MillIssueLine(issue).c_str());
    }
    tavrel::bench::Figure("millability_demo_ms", seconds * 1000.0, "ms");
    return analysed ? 0 : 1;
}
