#include "BatchRun.h"
#include "mould/GenerateMould.h"

#include "BatchProject.h"
#include "BatchPrompts.h"
#include "JsonText.h"

#include "analysis/AnalysisReports.h"
#include "analysis/DraftAnalysis.h"
#include "analysis/FillCheck.h"
#include "analysis/Millability.h"
#include "analysis/MillabilityText.h"
#include "analysis/SeparationTest.h"

#include "document/AppLocations.h"
#include "document/FeedParameters.h"
#include "mould/ExportHalves.h"
#include "mould/PrintExport.h"
#include "scene/ProjectSnapshot.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace tavrel {
namespace {

struct WrittenFiles {
    std::vector<std::string> paths; // BASE_a.step, BASE_b.step
    std::vector<bool> written;      // each found on disk after the export
    std::vector<std::string> print; // the files for printing written, as asked
    PrintSettings printSettings;
};

struct Checks {
    bool ran = false;
    DraftResult draft;
    SeparationResult separation;
    float lift = 1.0f;
    FillReport fill;
    // Each cut half's millability, by its place among the fixture halves; advice only.
    MillingTool tool;
    std::vector<std::optional<MillabilityReport>> milling;
};

Json FillJson(const FillReport& fill) {
    Json lines = Json::array();
    for (const FillLine& line : fill.lines)
        lines.push_back({{"check", line.check},
                         {"verdict", VerdictWord(line.verdict)},
                         {"text", line.text},
                         {"advice", line.advice}});
    Json parts = Json::array();
    for (size_t p = 0; p < fill.parts.size(); ++p) {
        const PartFill& part = fill.parts[p];
        const ThicknessMap& t = part.thickness;
        parts.push_back({{"object", p + 1},
                         {"volume", JsonNumber(part.volume)},
                         {"wallMeasured", t.measured},
                         {"nominalWall", JsonNumber(t.measured ? t.nominal : 0.0)},
                         {"thinnestWall", JsonNumber(t.measured ? t.minimum : 0.0)},
                         {"thickestWall", JsonNumber(t.measured ? t.maximum : 0.0)},
                         {"flowLength", JsonNumber(part.flowLength)},
                         {"coolingTime", JsonNumber(part.coolingTime.value_or(0.0))}});
    }
    return {{"verdict", VerdictWord(fill.overall)},
            {"material", fill.material},
            {"model", fill.model},
            {"injectionPressureMPa", JsonNumber(fill.flow ? fill.flow->inletPressure / 1e6 : 0.0)},
            {"flowRate", JsonNumber(fill.flowRate)},
            {"lines", lines},
            {"notCompared", fill.notCompared},
            {"parts", parts}};
}

Json DraftJson(const DraftResult& d) {
    Json messages = Json::array();
    for (const DraftMessage& m : d.messages)
        messages.push_back(m.text);
    return {{"verdict", DraftVerdict(d.status).word},
            {"status", d.status},
            {"minDraftDeg", JsonNumber(d.minDraftDeg)},
            {"belowFail", d.failCount},
            {"belowWarn", d.warnCount},
            {"facesAnalysed", d.facesAnalysed},
            {"messages", messages}};
}

Json SeparationJson(const SeparationResult& r, float lift) {
    Json volumes = Json::array();
    for (const double v : r.overlapVolumes)
        volumes.push_back(JsonNumber(v));
    return {{"verdict", SeparationVerdict(r.status).word},
            {"status", r.status},
            {"lift", JsonNumber(lift)},
            {"halvesTested", r.halvesTested},
            {"halvesCollided", r.halvesCollided},
            {"halvesNotEvaluable", r.halvesNotEvaluable},
            {"totalOverlap", JsonNumber(r.totalOverlap)},
            {"overlapVolumes", volumes}};
}

Json CutJson(const ToolCut& cut) {
    Json json = {{"tool", cut.tool},
                 {"removedVolume", JsonNumber(cut.removed)},
                 {"failed", cut.failed},
                 {"failedVerification", cut.unverified},
                 {"verdict", cut.failed ? "failed" : "cut"},
                 {"reason", cut.reason}};
    if (cut.bodies > 0) {
        json["bodies"] = cut.bodies;
        json["failedBodies"] = cut.failedBodies;
    }
    return json;
}

Json RegionJson(const MaterialRegion& region) {
    return {{"volume", JsonNumber(region.volume)},
            {"centre", {JsonNumber(region.centre[0]), JsonNumber(region.centre[1]), JsonNumber(region.centre[2])}}};
}

Json PartJson(const SceneObject& part, size_t n, const std::vector<MaterialRegion>& allUndercuts) {
    const SolidFindings& found = part.findings;
    Json undercuts = Json::array();
    for (const MaterialRegion& region : allUndercuts)
        if (region.part == n) undercuts.push_back(RegionJson(region));
    return {{"object", n},
            {"file", part.sourcePath},
            {"checked", found.checked},
            {"closed", found.closed},
            {"valid", found.valid},
            {"selfIntersecting", found.selfIntersecting},
            {"repaired", !found.repairs.empty()},
            {"repairs", found.repairs},
            {"sealedVoidVolume", JsonNumber(found.sealedVoidVolume)},
            {"warnings", found.warnings},
            {"undercuts", undercuts}};
}

// The file written for a half, by its place among the fixture halves; empty when none was.
std::string FileOf(const HalfCutReport& half, const WrittenFiles& files) {
    return half.half < files.paths.size() && files.written[half.half] ? files.paths[half.half] : "";
}

Json MillabilityJson(const MillabilityReport& r) {
    const auto point = [](const std::array<double, 3>& p) {
        return Json::array({JsonNumber(p[0]), JsonNumber(p[1]), JsonNumber(p[2])});
    };
    Json issues = Json::array();
    for (const MillIssue& issue : r.issues)
        issues.push_back({{"kind", MillIssueKindWord(issue.kind)},
                          {"text", issue.text},
                          {"point", point(issue.point)},
                          {"figure", JsonNumber(issue.figure)}});
    return {{"analysed", r.analysed},
            {"failure", r.failure},
            {"toolSide", point(r.toolSide)},
            {"endMill", EndMillWord(r.tool.shape)},
            {"toolRadius", JsonNumber(r.tool.radius)},
            {"fluteLength", JsonNumber(r.tool.fluteLength)},
            {"hidden", r.Count(MillIssueKind::Hidden)},
            {"corners", r.Count(MillIssueKind::Corner)},
            {"gaps", r.Count(MillIssueKind::Gap)},
            {"deep", r.Count(MillIssueKind::Deep)},
            {"hiddenArea", JsonNumber(r.hiddenArea)},
            {"deepestReach", JsonNumber(r.deepestReach)},
            {"issues", issues}};
}

Json HalfJson(const HalfCutReport& half, const WrittenFiles& files) {
    Json cuts = Json::array();
    for (const ToolCut& cut : half.cuts)
        cuts.push_back(CutJson(cut));
    Json loose = Json::array();
    for (const MaterialRegion& piece : half.loosePieces)
        loose.push_back(RegionJson(piece));
    return {{"label", half.label}, {"file", FileOf(half, files)}, {"validSolid", half.valid},
            {"cuts", cuts},        {"newFaults", half.newFaults}, {"loosePieces", loose}};
}

void WriteJson(std::ostream& out, const Scene& scene, const WrittenFiles& files, const BatchPrompts& prompts,
               const Checks& checks) {
    const std::array<float, 3> percents = ShrinkagePercents(scene.results.usedShrinkage);
    Json halves = Json::array();
    for (const HalfCutReport& half : scene.results.cutReports) {
        Json json = HalfJson(half, files);
        const bool milled = half.half < checks.milling.size() && checks.milling[half.half];
        json["millability"] = milled ? MillabilityJson(*checks.milling[half.half]) : Json(nullptr);
        halves.push_back(std::move(json));
    }
    Json parts = Json::array();
    for (size_t n = 0; n < scene.parts.size(); ++n)
        parts.push_back(PartJson(scene.parts[n], n + 1, scene.results.undercuts));
    const Json report = {
        {"shotVolume", JsonNumber(scene.results.hasShot ? scene.results.shotVolume : 0.0)},
        {"mouldedPartVolume", JsonNumber(scene.results.hasShot ? scene.results.mouldedPartVolume : 0.0)},
        {"shrinkage", {{"x", JsonNumber(percents[0])}, {"y", JsonNumber(percents[1])}, {"z", JsonNumber(percents[2])}}},
        {"halves", halves},
        {"parts", parts},
        {"draft", checks.ran ? DraftJson(checks.draft) : Json(kNoShotToAnalyse)},
        {"separation", checks.ran ? SeparationJson(checks.separation, checks.lift) : Json(kNoShotAndHalvesToAnalyse)},
        {"fill", FillJson(checks.fill)},
        {"printing",
         {{"files", files.print},
          {"chordTolerance", JsonNumber(files.printSettings.chordTolerance)},
          {"compensationXy", JsonNumber(files.printSettings.compensation.xy)},
          {"compensationZ", JsonNumber(files.printSettings.compensation.z)}}},
        {"warnings", prompts.Warnings()}};
    out << JsonText(report) << "\n";
}

// Writes the halves for printing as asked, after the STEP pair; false once each failure is
// named on `err`.
bool WritePrintFiles(const Scene& scene, const BatchOptions& options, WrittenFiles& files, std::ostream& err) {
    std::vector<PrintExportResult> results;
    for (const auto& [wanted, format] :
         {std::pair{options.stl, ExportFormat::Stl}, {options.threeMf, ExportFormat::ThreeMf}}) {
        if (!wanted) continue;
        // Files left from an earlier run must not pass for ones written now.
        for (const std::string& path : ExportFiles(format, options.outBase)) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        results.push_back(format == ExportFormat::Stl
                              ? WriteStlHalves(scene, options.outBase, files.printSettings)
                              : WriteThreeMfHalves(scene, options.outBase, files.printSettings));
    }
    bool ok = true;
    for (const PrintExportResult& result : results) {
        files.print.insert(files.print.end(), result.written.begin(), result.written.end());
        for (const std::string& error : result.errors)
            err << "tavrel-batch: " << error << "\n";
        ok = ok && result.errors.empty();
    }
    return ok;
}

// Each cut half milled from its parting face, by its place among the fixture halves; nothing
// for a half that was not cut.
std::vector<std::optional<MillabilityReport>> MillHalves(const Scene& scene, const MillingTool& tool) {
    std::vector<std::optional<MillabilityReport>> reports(scene.fixtureHalves.size());
    for (size_t i = 0; i < reports.size(); ++i) {
        const SceneObject& half = scene.fixtureHalves[i];
        if (half.hasCutShape && !half.cutShape.IsNull())
            reports[i] = AnalyseMillability(half.cutShape, MillingSideOf(half.cutShape), tool);
    }
    return reports;
}

// The millability of the halves the cut reports name, by their labels.
std::vector<std::pair<std::string, MillabilityReport>> NamedMillability(const Scene& scene, const Checks& checks) {
    std::vector<std::pair<std::string, MillabilityReport>> named;
    for (const HalfCutReport& half : scene.results.cutReports)
        if (half.half < checks.milling.size() && checks.milling[half.half])
            named.emplace_back(half.label, *checks.milling[half.half]);
    return named;
}

bool AnyCutFailed(const Scene& scene) {
    for (const HalfCutReport& half : scene.results.cutReports) {
        if (!half.placed || !half.loosePieces.empty()) return true;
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
    BatchPrompts prompts(err);
    Scene scene(prompts, prompts.Uploader());
    HeadlessProjectHost host;
    const std::optional<ProjectData> data = LoadBatchProject(options.project, scene, host, prompts, err);
    if (!data) return kBatchUnusableInput;
    if (!host.fixtureLoaded || scene.fixtureHalves.empty()) {
        err << "tavrel-batch: the project has no usable fixture" << (data->fixture.empty() ? "" : ": " + data->fixture)
            << "\n";
        return kBatchUnusableInput;
    }
    // Halves without one of the project's parts are never written.
    if (!AllPartFilesFound(scene, err)) return kBatchUnusableInput;

    MouldParameters parameters = host.parameters;
    if (options.shrinkage) parameters.shrinkage = Shrinkage{ClampShrinkagePercent(options.shrinkage)};
    if (options.coreSplit) parameters.coreSplit = *options.coreSplit;
    const FixedFeedParameters dimensions(parameters);
    scene.SetFeedParameters(&dimensions);
    return GenerateAndReport(scene, prompts, options, out, err, {}, host.machine);
}

int GenerateAndReport(Scene& scene, BatchPrompts& prompts, const BatchOptions& options, std::ostream& out,
                      std::ostream& err, const GenerateOptions& generate, const MachineLimits& machine) {
    if (!GenerateMould(scene, generate)) {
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
    // The project's printer compensation unless the options give one.
    files.printSettings = PrintSettings{options.chord, scene.Dimensions().printer};
    if (options.printerXy) files.printSettings.compensation.xy = static_cast<float>(*options.printerXy);
    if (options.printerZ) files.printSettings.compensation.z = static_cast<float>(*options.printerZ);
    if (!WritePrintFiles(scene, options, files, err)) return kBatchUnusableInput;

    Checks checks;
    if (scene.results.hasShot && !scene.results.shotShape.IsNull() && !scene.results.halfShapes.empty()) {
        checks.ran = true;
        checks.draft =
            RunDraftAnalysis(scene.results.shotShape, PreviewDraftSettings(options.failBelow, options.warnBelow));
        const SeparationSettings separation = PreviewSeparationSettings(options.lift);
        checks.lift = separation.lift;
        checks.separation = RunSeparationTest(scene.results.shotShape, scene.results.halfShapes, separation);
    }
    const MaterialTable materials = LoadMaterials(UserMaterialsFile(CurrentAppLocations().settingsFile));
    for (const std::string& problem : materials.problems)
        err << "tavrel-batch: " << problem << "\n";
    checks.fill = RunFillCheck(FillInputsOf(scene, materials, machine));
    checks.tool = scene.Dimensions().millingTool;
    if (options.toolRadius) checks.tool.radius = static_cast<float>(*options.toolRadius);
    if (options.fluteLength) checks.tool.fluteLength = static_cast<float>(*options.fluteLength);
    if (options.endMill) checks.tool.shape = *options.endMill;
    checks.milling = MillHalves(scene, checks.tool);

    if (options.json) {
        WriteJson(out, scene, files, prompts, checks);
    } else {
        for (size_t i = 0; i < files.paths.size(); ++i)
            if (files.written[i]) out << "Wrote " << files.paths[i] << "\n";
        for (const std::string& path : files.print)
            out << "Wrote " << path << "\n";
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
        out << "\n" << FillReportText(checks.fill);
        out << "\n" << MillabilityReportText(checks.tool, NamedMillability(scene, checks));
        for (const std::string& warning : prompts.Warnings())
            out << "\nWarning: " << warning;
        if (!prompts.Warnings().empty()) out << "\n";
    }
    if (AnyCutFailed(scene)) return kBatchCutFailed;
    if (checks.ran && (checks.draft.status == 2 || checks.separation.status == 2)) return kBatchCheckFailed;
    return kBatchWritten;
}

} // namespace tavrel
