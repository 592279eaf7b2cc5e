#include "mould/GenerateMould.h"
#include "geometry/TessellateShape.h"
#include "import/ImportNotices.h"
#include "mould/CoreCavitySplit.h"
#include "mould/FeedAnchors.h"
#include "mould/FeedRecords.h"
#include "mould/HalfCutJob.h"
#include "mould/JobLog.h"
#include "mould/ShotModel.h"
#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"
#include "scene/MissingParts.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cctype>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

constexpr const char* kCaption = "Generate Mould";

struct Shot {
    TopoDS_Shape shape;
    double volume = 0.0;
    double partVolume = 0.0;
    TriangleMesh mesh;
    std::vector<int32_t> faceNumbers;
};

// The parts come in as their cavities; the plastic in them shrinks back by the allowance.
// Parts marked in `leftOut` fill nothing.
std::optional<Shot> MakeShot(const FeedRecords& feed, const MouldParameters& dims,
                             const std::vector<SceneObject>& records, const std::vector<bool>& leftOut = {}) {
    std::vector<TopoDS_Shape> parts;
    std::vector<std::optional<CavityGrowth>> growths;
    for (size_t i = 0; i < records.size(); ++i) {
        PartSolid part = PlacePartSolid(records[i], dims.shrinkage);
        growths.push_back(part.growth);
        if (i < leftOut.size() && leftOut[i]) part.shape.Nullify();
        parts.push_back(part.shape);
    }
    const auto shape = BuildShotModel(GrowFeedAnchors(feed, growths), dims, parts);
    if (!shape) return std::nullopt;
    Shot shot;
    shot.shape = *shape;
    VolumeLedger ledger;
    shot.volume = ledger.Volume(shot.shape);
    const auto [fx, fy, fz] = ShrinkageFactors(dims.shrinkage);
    for (const TopoDS_Shape& part : parts)
        shot.partVolume += ledger.Volume(part) / (fx * fy * fz);
    TessellateShape(shot.shape, shot.mesh, &shot.faceNumbers);
    return shot;
}

// Tools apart from every half they were cut from, in the order the reports name them: they
// reach no half, so their cuts made no cavity.
std::vector<std::string> ToolsOutsideTheHalves(const std::vector<HalfCutReport>& reports) {
    std::vector<std::string> order;
    std::map<std::string, bool> reachesNone;
    for (const HalfCutReport& report : reports) {
        if (!report.placed) continue;
        for (const ToolCut& cut : report.cuts) {
            const auto [it, added] = reachesNone.try_emplace(cut.tool, true);
            if (added) order.push_back(cut.tool);
            if (!cut.apart) it->second = false;
        }
    }
    std::vector<std::string> outside;
    for (const std::string& tool : order)
        if (reachesNone[tool]) outside.push_back(tool);
    return outside;
}

// The notices and undercuts of the core and cavity split, for the closing warning.
struct SplitOutcome {
    std::vector<std::string> notices;
    std::vector<MaterialRegion> undercuts;
};

// Moves the mould material between the blanks of the half above the parting plane and the
// one below it so that each holds what it can pull away from; the jobs then cut their
// parts as the blanks' faces were made. Tells why when the blanks are left as they were.
SplitOutcome SplitBlanks(std::deque<HalfCutJob>& jobs, const MouldParameters& dims) {
    SplitOutcome outcome;
    std::vector<HalfCutJob*> above, below;
    for (HalfCutJob& job : jobs) {
        if (!job.placed) continue;
        Bnd_Box box;
        BRepBndLib::Add(*job.placed, box);
        if (box.IsVoid()) continue;
        const double middle = 0.5 * (box.CornerMin().Y() + box.CornerMax().Y());
        (middle > 0.0 ? above : below).push_back(&job);
    }
    if (above.size() != 1 || below.size() != 1) {
        outcome.notices.push_back("The core and cavity split needs one mould half above the parting plane and one "
                                  "below it: the halves were cut at the parting plane.");
        return outcome;
    }
    HalfCutJob& upper = *above.front();
    HalfCutJob& lower = *below.front();
    std::vector<TopoDS_Shape> parts;
    for (const SceneObject& record : upper.parts) {
        const PartSolid part = PlacePartSolid(record, dims.shrinkage);
        const bool refused = part.unplaceable || !PartRefusal(record.findings, part.shape).empty();
        parts.push_back(refused ? TopoDS_Shape{} : part.shape);
    }
    const CoreSplit split = SplitCoreAndCavity(*upper.placed, *lower.placed, parts);
    outcome.notices = split.notices;
    if (!split.failure.empty()) {
        outcome.notices.push_back("The core and cavity split could not be made (" + split.failure +
                                  "): the halves were cut at the parting plane.");
        return outcome;
    }
    outcome.undercuts = split.trapped;
    // Each job gets shapes of its own: the jobs run side by side.
    upper.placed = BRepBuilderAPI_Copy(split.upper).Shape();
    lower.placed = BRepBuilderAPI_Copy(split.lower).Shape();
    for (HalfCutJob* job : {&upper, &lower}) {
        job->trapped = split.trapped;
        job->splitParts.clear();
        for (const TopoDS_Shape& part : split.parts)
            job->splitParts.push_back(part.IsNull() ? part : BRepBuilderAPI_Copy(part).Shape());
    }
    return outcome;
}

// Closes the log however the job ends, so the reader never waits for a job that is gone.
struct ClosesLog {
    JobLog& log;
    ~ClosesLog() { log.Close(); }
};

} // namespace

bool GenerateMould(Scene& scene, const GenerateOptions& options) {
    UserPrompts& prompts = scene.Prompts();
    MouldResults& results = scene.results;
    if (scene.fixtureHalves.empty()) {
        prompts.ShowMessage("No fixtures loaded.", kCaption, MessageStyle::Warning);
        return false;
    }
    if (scene.parts.empty()) {
        prompts.ShowMessage("No imported objects to subtract.", kCaption, MessageStyle::Warning);
        return false;
    }
    // Halves that lack a part would pass for the design's mould.
    if (const std::vector<std::string> missing = MissingPartFiles(scene); !missing.empty()) {
        prompts.ShowMessage(MissingPartsText(missing) +
                                "\n\nLocate them (File \u203a Locate Missing Parts...) or delete their objects "
                                "before generating the mould.",
                            kCaption, MessageStyle::Warning);
        return false;
    }

    for (size_t n = 0; n < scene.parts.size(); ++n) {
        const double voids = scene.parts[n].findings.sealedVoidVolume;
        if (voids > 0.0) prompts.ShowMessage(SealedVoidWarning(n + 1, voids), kCaption, MessageStyle::Warning);
    }

    const size_t N = scene.parts.size(), V = scene.vents.size(), R = scene.runnerPoints.size(), G = scene.gates.size(),
                 E = scene.ejectors.size();
    const int stepsPerHalf = static_cast<int>(4 + N + V + R + G + E);
    const int maximum = stepsPerHalf * static_cast<int>(scene.fixtureHalves.size());
    const auto progress = prompts.OpenProgress("Generating Mould", "Initialising...", maximum);

    results = MouldResults{};
    scene.Uploader().Prepare();
    const MouldParameters dims = scene.Dimensions();
    results.usedShrinkage = dims.shrinkage;

    // Each half is cut on a thread of its own and the shot is built on another. Every job
    // places its own copies of the imported models on its thread, so no two jobs touch the
    // same topology, and reads its own copy of the feed-system records: the event loops that run inside
    // progress updates and messages may change the scene's (a repaint moves gate feeds).
    // Jobs side by side use the cores better than the kernel's own parallel mode inside
    // each boolean, which costs more than it gains on booleans of this size. What the jobs
    // would tell the user is passed on here, half after half, in the order a single thread
    // would give. The halves' jobs cut alike tools and share their probes.
    std::vector<size_t> halfOf;
    std::deque<HalfCutJob> jobs;
    const auto probes = std::make_shared<SharedProbes>();
    for (size_t i = 0; i < scene.fixtureHalves.size(); ++i) {
        if (scene.fixtureHalves[i].sourcePath.empty()) continue;
        halfOf.push_back(i);
        jobs.push_back(PrepareHalfCutJob(scene, i, dims, stepsPerHalf));
        jobs.back().verify = options.verifyCuts;
        jobs.back().subtract = options.subtract;
        jobs.back().subtractAll = options.subtractAll;
        jobs.back().probes = probes;
    }
    const std::vector<SceneObject> shotParts = PartRecords(scene);
    const FeedRecords shotFeed = CopyFeedRecords(scene);
    std::future<std::optional<Shot>> shot =
        std::async(std::launch::async, [&] { return MakeShot(shotFeed, dims, shotParts); });
    SplitOutcome split;
    if (dims.coreSplit) {
        progress->Update(0, "Splitting core and cavity...");
        try {
            split = SplitBlanks(jobs, dims);
        } catch (const Standard_Failure&) {
            split.notices.push_back("The core and cavity split could not be made (the kernel failed): the halves "
                                    "were cut at the parting plane.");
        }
    }
    results.undercuts = split.undercuts;
    std::deque<JobLog> logs(jobs.size());
    std::vector<std::future<HalfCutResult>> halves;
    for (size_t j = 0; j < jobs.size(); ++j) {
        halves.push_back(std::async(std::launch::async, [&job = jobs[j], &log = logs[j]] {
            const ClosesLog closes{log};
            return CutHalf(job, log);
        }));
    }

    int count = 0;
    int failures = 0;
    std::vector<std::string> problems; // lines of the closing warning beside the failed operations
    for (size_t j = 0; j < jobs.size(); ++j) {
        while (const auto entry = logs[j].Next()) {
            if (entry->isMessage) {
                prompts.ShowMessage(entry->text, kCaption, entry->style);
            } else {
                progress->Update(count + entry->step, entry->text);
            }
        }
        HalfCutResult result = halves[j].get();
        count += result.steps;
        failures += result.failures;
        if (result.attempted) results.cutReports.push_back(result.report);
        if (result.shape.IsNull()) continue;
        SceneObject& half = scene.fixtureHalves[halfOf[j]];
        half.cutShape = result.shape;
        half.hasCutShape = true;
        for (const MaterialRegion& piece : result.report.loosePieces)
            problems.push_back(LoosePieceText(result.report.label, piece));
        if (!result.report.newFaults.empty()) {
            std::string faults;
            for (const std::string& fault : result.report.newFaults)
                faults += (faults.empty() ? "" : ", ") + fault;
            problems.push_back(result.report.label + " is not a valid solid: " + faults + ".");
        }
        if (!result.mesh.vertices.empty() && !result.mesh.indices.empty()) {
            results.halfMeshes.push_back(std::move(result.mesh));
            results.halfShapes.push_back(half.cutShape);
        }
    }

    // A part outside the halves has no cavity, so no plastic: it is left out of the shot.
    std::optional<Shot> made = shot.get();
    std::vector<bool> leftOut(shotParts.size(), false);
    for (const std::string& tool : ToolsOutsideTheHalves(results.cutReports)) {
        for (HalfCutReport& report : results.cutReports) {
            for (ToolCut& cut : report.cuts) {
                if (cut.tool != tool) continue;
                cut.failed = true;
                cut.reason = kCutOutsideHalves;
                ++failures;
            }
        }
        std::string name = tool;
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        prompts.ShowMessage(name + " lies outside both mould halves: nothing was cut from them.", kCaption,
                            MessageStyle::Warning);
        const size_t part = tool.rfind("object ", 0) == 0 ? std::stoul(tool.substr(7)) - 1 : leftOut.size();
        if (part < leftOut.size()) leftOut[part] = true;
    }
    if (std::find(leftOut.begin(), leftOut.end(), true) != leftOut.end())
        made = MakeShot(shotFeed, dims, shotParts, leftOut);
    if (made) {
        results.shotShape = made->shape;
        results.shotVolume = made->volume;
        results.mouldedPartVolume = made->partVolume;
        results.shotMesh = std::move(made->mesh);
        results.shotFaceNumbers = std::move(made->faceNumbers);
        results.hasShot = !results.shotMesh.vertices.empty() && !results.shotMesh.indices.empty();
    }

    progress->Update(maximum, "Done.");
    scene.Uploader().RequestRepaint();
    for (const MaterialRegion& undercut : split.undercuts)
        problems.push_back(UndercutText(undercut));
    for (const std::string& notice : split.notices)
        problems.push_back(notice);
    if (failures == 0 && problems.empty()) {
        prompts.ShowMessage("Mould generated successfully.", kCaption, MessageStyle::Information);
    } else {
        std::string summary;
        if (failures > 0) {
            summary = "Mould generated with " + std::to_string(failures) +
                      " failed operation(s). The halves do not include those features.";
        } else {
            summary = "Mould generated.";
        }
        for (const std::string& problem : problems)
            summary += "\n" + problem;
        prompts.ShowMessage(summary, kCaption, MessageStyle::Warning);
    }
    return true;
}

} // namespace tavrel
