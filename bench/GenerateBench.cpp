#include "BenchOutput.h"
#include "mould/GenerateMould.h"

#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "scene/ProjectSnapshot.h"
#include "scene/Scene.h"

#include <cstdio>
#include <string>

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

    auto timeRuns = [&](bool verify) { return tavrel::bench::BestSeconds(3, [&] { GenerateMould(scene, {verify}); }); };
    const double plain = timeRuns(false);
    const double verified = timeRuns(true);
    tavrel::bench::Figure("generate_demo_s", verified, "s");
    tavrel::bench::Figure("generate_demo_unverified_s", plain, "s");
    tavrel::bench::Ratio("cut_verification_overhead_demo", verified, plain);
    return 0;
}
