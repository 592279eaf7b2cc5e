#include "BatchRun.h"
#include "mould/GenerateMould.h"

#include "BatchPrompts.h"
#include "JsonWriter.h"

#include "analysis/AnalysisReports.h"
#include "analysis/DraftAnalysis.h"
#include "analysis/SeparationTest.h"

#include "document/FeedParameters.h"
#include "document/ProjectFile.h"
#include "scene/ProjectSnapshot.h"
#include "mould/ExportHalves.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace tavrel {
namespace {

struct WrittenFiles {
    std::vector<std::string> paths; // BASE_a.step, BASE_b.step
    std::vector<bool> written;      // each found on disk after the export
};

struct Checks {
    bool ran = false;
    DraftResult draft;
    SeparationResult separation;
    float lift = 1.0f;
};

void WriteDraftJson(JsonWriter& json, const DraftResult& d) {
    json.BeginObject();
    json.Key("verdict");
    json.String(DraftVerdict(d.status).word);
    json.Key("status");
    json.Integer(d.status);
    json.Key("minDraftDeg");
    json.Number(d.minDraftDeg);
    json.Key("belowFail");
    json.Integer(d.failCount);
    json.Key("belowWarn");
    json.Integer(d.warnCount);
    json.Key("facesAnalysed");
    json.Integer(d.facesAnalysed);
    json.Key("messages");
    json.BeginArray();
    for (const DraftMessage& m : d.messages)
        json.String(m.text);
    json.EndArray();
    json.EndObject();
}

void WriteSeparationJson(JsonWriter& json, const SeparationResult& r, float lift) {
    json.BeginObject();
    json.Key("verdict");
    json.String(SeparationVerdict(r.status).word);
    json.Key("status");
    json.Integer(r.status);
    json.Key("lift");
    json.Number(lift);
    json.Key("halvesTested");
    json.Integer(r.halvesTested);
    json.Key("halvesCollided");
    json.Integer(r.halvesCollided);
    json.Key("halvesNotEvaluable");
    json.Integer(r.halvesNotEvaluable);
    json.Key("totalOverlap");
    json.Number(r.totalOverlap);
    json.Key("overlapVolumes");
    json.BeginArray();
    for (const double v : r.overlapVolumes)
        json.Number(v);
    json.EndArray();
    json.EndObject();
}

void WriteCutJson(JsonWriter& json, const ToolCut& cut) {
    json.BeginObject();
    json.Key("tool");
    json.String(cut.tool);
    json.Key("removedVolume");
    json.Number(cut.removed);
    json.Key("failed");
    json.Bool(cut.failed);
    json.Key("failedVerification");
    json.Bool(cut.unverified);
    json.Key("verdict");
    json.String(cut.failed ? "failed" : "cut");
    json.Key("reason");
    json.String(cut.reason);
    json.EndObject();
}

void WritePartJson(JsonWriter& json, const SceneObject& part, size_t n) {
    const SolidFindings& found = part.findings;
    json.BeginObject();
    json.Key("object");
    json.Integer(static_cast<long long>(n));
    json.Key("file");
    json.String(part.sourcePath);
    json.Key("checked");
    json.Bool(found.checked);
    json.Key("closed");
    json.Bool(found.closed);
    json.Key("valid");
    json.Bool(found.valid);
    json.Key("selfIntersecting");
    json.Bool(found.selfIntersecting);
    json.Key("repaired");
    json.Bool(!found.repairs.empty());
    json.Key("repairs");
    json.String(found.repairs);
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : found.warnings)
        json.String(warning);
    json.EndArray();
    json.EndObject();
}

// The file written for a half, by its place among the fixture halves; empty when none was.
std::string FileOf(const HalfCutReport& half, const WrittenFiles& files) {
    return half.half < files.paths.size() && files.written[half.half] ? files.paths[half.half] : "";
}

void WriteJson(std::ostream& out, const Scene& scene, const WrittenFiles& files, const BatchPrompts& prompts,
               const Checks& checks) {
    JsonWriter json;
    json.BeginObject();
    json.Key("shotVolume");
    json.Number(scene.results.hasShot ? scene.results.shotVolume : 0.0);
    json.Key("mouldedPartVolume");
    json.Number(scene.results.hasShot ? scene.results.mouldedPartVolume : 0.0);
    json.Key("shrinkage");
    json.BeginObject();
    const std::array<float, 3> percents = ShrinkagePercents(scene.results.usedShrinkage);
    for (size_t axis = 0; axis < 3; ++axis) {
        json.Key(std::string(1, "xyz"[axis]));
        json.Number(percents[axis]);
    }
    json.EndObject();
    json.Key("halves");
    json.BeginArray();
    for (const HalfCutReport& half : scene.results.cutReports) {
        json.BeginObject();
        json.Key("label");
        json.String(half.label);
        json.Key("file");
        json.String(FileOf(half, files));
        json.Key("validSolid");
        json.Bool(half.valid);
        json.Key("cuts");
        json.BeginArray();
        for (const ToolCut& cut : half.cuts)
            WriteCutJson(json, cut);
        json.EndArray();
        json.Key("newFaults");
        json.BeginArray();
        for (const std::string& fault : half.newFaults)
            json.String(fault);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("parts");
    json.BeginArray();
    for (size_t n = 0; n < scene.parts.size(); ++n)
        WritePartJson(json, scene.parts[n], n + 1);
    json.EndArray();
    json.Key("draft");
    if (checks.ran) {
        WriteDraftJson(json, checks.draft);
    } else {
        json.String(kNoShotToAnalyse);
    }
    json.Key("separation");
    if (checks.ran) {
        WriteSeparationJson(json, checks.separation, checks.lift);
    } else {
        json.String(kNoShotAndHalvesToAnalyse);
    }
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : prompts.Warnings())
        json.String(warning);
    json.EndArray();
    json.EndObject();
    out << json.Text() << "\n";
}

bool AnyCutFailed(const Scene& scene) {
    for (const HalfCutReport& half : scene.results.cutReports) {
        if (!half.placed) return true;
        for (const ToolCut& cut : half.cuts)
            if (cut.failed) return true;
    }
    return false;
}

} // namespace

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    if (!std::filesystem::is_regular_file(options.project)) {
        err << "tavrel-batch: project file not found: " << options.project << "\n";
        return kBatchUnusableInput;
    }
    ProjectData data;
    std::string error;
    if (!ReadProjectFile(options.project, data, error)) {
        err << "tavrel-batch: " << error << "\n";
        return kBatchUnusableInput;
    }

    BatchPrompts prompts(err);
    Scene scene(prompts, prompts.Uploader());
    HeadlessProjectHost host;
    ApplyProjectData(scene, data, host, prompts);
    if (!host.fixtureLoaded || scene.fixtureHalves.empty()) {
        err << "tavrel-batch: the project has no usable fixture" << (data.fixture.empty() ? "" : ": " + data.fixture)
            << "\n";
        return kBatchUnusableInput;
    }

    MouldParameters parameters = host.parameters;
    if (options.shrinkage) parameters.shrinkage = Shrinkage{ClampShrinkagePercent(options.shrinkage)};
    const FixedFeedParameters dimensions(parameters);
    scene.SetFeedParameters(&dimensions);
    return GenerateAndReport(scene, prompts, options, out, err);
}

int GenerateAndReport(Scene& scene, BatchPrompts& prompts, const BatchOptions& options, std::ostream& out,
                      std::ostream& err) {
    if (!GenerateMould(scene)) {
        err << "tavrel-batch: " << prompts.LastMessage() << "\n";
        return kBatchUnusableInput;
    }

    WrittenFiles files;
    files.paths = {options.outBase + "_a.step", options.outBase + "_b.step"};
    // A file left from an earlier run must not pass for one written now.
    for (const std::string& path : files.paths) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const size_t errorsBefore = prompts.ErrorCount();
    ExportMouldHalves(scene, files.paths[0], files.paths[1], prompts);
    for (const std::string& path : files.paths) {
        std::error_code ignored;
        files.written.push_back(std::filesystem::is_regular_file(path, ignored));
    }
    if (prompts.ErrorCount() != errorsBefore) {
        err << "tavrel-batch: " << prompts.LastMessage() << "\n";
        return kBatchUnusableInput;
    }

    Checks checks;
    if (scene.results.hasShot && !scene.results.shotShape.IsNull() && !scene.results.halfShapes.empty()) {
        checks.ran = true;
        checks.draft =
            RunDraftAnalysis(scene.results.shotShape, PreviewDraftSettings(options.failBelow, options.warnBelow));
        const SeparationSettings separation = PreviewSeparationSettings(options.lift);
        checks.lift = separation.lift;
        checks.separation = RunSeparationTest(scene.results.shotShape, scene.results.halfShapes, separation);
    }

    if (options.json) {
        WriteJson(out, scene, files, prompts, checks);
    } else {
        for (size_t i = 0; i < files.paths.size(); ++i)
            if (files.written[i]) out << "Wrote " << files.paths[i] << "\n";
        out << "Shot volume: " << ShotVolumeMetricText(scene.results.hasShot, scene.results.shotVolume);
        const std::string imperial = ShotVolumeImperialText(scene.results.hasShot, scene.results.shotVolume);
        out << (imperial.empty() ? "" : " (" + imperial + ")") << "\n";
        if (HasShrinkage(scene.results.usedShrinkage))
            out << MouldedPartVolumeText(scene.results.hasShot, scene.results.mouldedPartVolume,
                                         scene.results.usedShrinkage)
                << "\n";
        out << "\n";
        if (checks.ran) {
            out << DraftReportText(checks.draft) << "\n\n"
                << SeparationReportText(checks.separation, checks.lift) << "\n";
        } else {
            out << kNoShotToAnalyse << "\n";
        }
        for (const std::string& warning : prompts.Warnings())
            out << "\nWarning: " << warning;
        if (!prompts.Warnings().empty()) out << "\n";
    }
    if (AnyCutFailed(scene)) return kBatchCutFailed;
    if (checks.ran && (checks.draft.status == 2 || checks.separation.status == 2)) return kBatchCheckFailed;
    return kBatchWritten;
}

} // namespace tavrel
