#include "mould/HalfCutJob.h"

#include "geometry/FaceTriangles.h"
#include "geometry/RenderMesh.h"
#include "mould/FeatureSolids.h"
#include "mould/ShapeFaults.h"
#include "mould/ToolProbe.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <Standard_Failure.hxx>

namespace tavrel {
namespace {

constexpr MessageStyle kWarning = MessageStyle::Warning;

TriangleMesh RenderMeshOf(const TopoDS_Shape& shape) {
    TriangleMesh mesh;
    try {
        BRepMesh_IncrementalMesh mesher(shape, 0.05, false, 0.5, true);
        AppendFaceTriangles(shape, mesh, nullptr, false);
    } catch (const Standard_Failure&) {
        return TriangleMesh{};
    }
    if (!mesh.positions.empty() && !mesh.indices.empty()) {
        StoreRenderMesh(mesh, BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees));
    }
    return mesh;
}

std::string Of(size_t k, size_t n) { return std::to_string(k) + " of " + std::to_string(n) + "..."; }

} // namespace

std::string PartRefusal(const SolidFindings& findings, const TopoDS_Shape& placed) {
    if (findings.checked) {
        if (!findings.closed) return kCutNotClosed;
        if (findings.selfIntersecting) return kCutSelfIntersecting;
        if (!findings.valid) return kCutNotValid;
    }
    if (!placed.IsNull() && !IsClosedSolid(placed)) return kCutNotClosed;
    return "";
}

HalfCutJob PrepareHalfCutJob(const Scene& scene, size_t halfIndex, const MouldParameters& dimensions,
                             int stepsPerHalf) {
    const SceneObject& half = scene.fixtureHalves[halfIndex];
    HalfCutJob job;
    job.label = "Fixture " + std::to_string(halfIndex + 1);
    job.half = halfIndex;
    job.sourcePath = half.sourcePath;
    job.dimensions = dimensions;
    job.stepsPerHalf = stepsPerHalf;
    job.source = half.hasSolid ? half.shape : ReadStepShape(half.sourcePath);
    if (!job.source || job.source->IsNull()) return job;
    job.placed = PlaceInWorld(*job.source, half);
    if (!job.placed) return job;
    job.feed = CopyFeedRecords(scene);
    for (const SceneObject& part : scene.parts) {
        job.parts.push_back(PlacePartSolid(part, dimensions.shrinkage));
        job.refusals.push_back(PartRefusal(part.findings, job.parts.back().shape));
    }
    return job;
}

HalfCutResult CutHalf(const HalfCutJob& job, JobLog& log) {
    HalfCutResult result;
    int& count = result.steps;
    auto report = [&](const std::string& text) { log.Progress(count, job.label + text); };

    report(": loading source geometry...");
    if (!job.source) {
        log.Message("Failed to re-read fixture: " + job.sourcePath, MessageStyle::Error);
        count += job.stepsPerHalf;
        return result;
    }
    if (job.source->IsNull()) {
        count += 1;
        return result;
    }
    log.Progress(count + 1, job.label + ": applying transform...");
    count += 2;
    result.attempted = true;
    HalfCutReport& cuts = result.report;
    cuts.label = job.label;
    cuts.half = job.half;
    if (!job.placed) {
        // A half that cannot be placed cannot be cut at all.
        ++result.failures;
        cuts.placed = false;
        cuts.valid = false;
        log.Message(job.label + " could not be placed in the mould: its placement or scale cannot be applied. It was "
                                "not cut.",
                    kWarning);
        count += job.stepsPerHalf - 2;
        return result;
    }

    VerifiedCutter work(*job.placed, job.verify);
    auto fail = [&](const std::string& tool, const std::string& failure, const std::string& reason) {
        ++result.failures;
        cuts.cuts.push_back(ToolCut{tool, 0.0, true, false, reason});
        log.Message(failure, kWarning);
    };
    auto cut = [&](const TopoDS_Shape& shape, const std::string& tool, const std::string& failure) {
        ToolCut record;
        record.tool = tool;
        const CutOutcome outcome = work.Cut(shape, record);
        if (outcome == CutOutcome::Skipped) return outcome;
        cuts.cuts.push_back(record);
        if (outcome == CutOutcome::Failed) {
            ++result.failures;
            log.Message(failure, kWarning);
        }
        return outcome;
    };

    const MouldParameters& dims = job.dimensions;
    const FeedRecords& feed = job.feed;
    const size_t N = job.parts.size(), V = feed.vents.size(), R = feed.runnerPoints.size(), G = feed.gates.size(),
                 E = feed.ejectors.size();
    for (size_t n = 1; n <= N; ++n) {
        report(": subtracting object " + Of(n, N));
        const PartSolid& part = job.parts[n - 1];
        const std::string tool = "object " + std::to_string(n);
        const std::string failure = "Boolean subtract failed for object " + std::to_string(n);
        if (part.unplaceable) {
            fail(tool, failure, kCutKernelFailure);
        } else if (!job.refusals[n - 1].empty()) {
            fail(tool, failure, job.refusals[n - 1]);
        } else {
            cut(part.shape, tool, failure);
        }
        ++count;
    }
    for (size_t k = 1; k <= V; ++k) {
        report(": cutting vent " + Of(k, V));
        cut(MakeVentSolid(feed.vents[k - 1]), "vent " + std::to_string(k),
            "Vent cut failed for vent " + std::to_string(k));
        ++count;
    }
    if (!feed.sprue.hasPartingPoint) {
        count += static_cast<int>(R);
    } else {
        const float rR = dims.runnerDiameter / 2.0f;
        for (size_t k = 1; k <= R; ++k) {
            report(": cutting runner " + Of(k, R));
            const RunnerSolids solids =
                MakeRunnerSolids(feed.sprue, feed.runnerPoints[k - 1], rR, dims.runnerColdPlugDist);
            const std::string number = std::to_string(k);
            if (cut(solids.runner, "runner " + number, "Runner cut failed for runner " + number) == CutOutcome::Done) {
                cut(solids.coldPlug, "cold plug " + number, "Cold plug cut failed for runner " + number);
            }
            ++count;
        }
    }
    {
        const float rG = dims.gateDiameter / 2.0f;
        const float rS = dims.subRunnerDiameter / 2.0f;
        for (size_t k = 1; k <= G; ++k) {
            report(": cutting gate " + Of(k, G));
            ++count;
            const GatePlacement& gate = feed.gates[k - 1];
            if (!gate.hasFeedPoint) continue;
            const GateSolids solids = MakeGateSolids(gate, rG, dims.gateDraftAngle, dims.gateOverrun, rS);
            const std::string number = std::to_string(k);
            if (solids.split) {
                cut(solids.gate, "gate " + number, "Gate frustum cut failed for gate " + number);
                cut(solids.subRunner, "sub-runner " + number, "Sub-runner cut failed for gate " + number);
            } else {
                cut(solids.gate, "gate " + number, "Gate cut failed for gate " + number);
            }
        }
    }
    const float rE = dims.ejectorDiameter / 2.0f;
    if (E == 0 || rE <= 1e-6f || dims.ejectorLength <= 1e-6f) {
        count += static_cast<int>(E);
    } else {
        for (size_t k = 1; k <= E; ++k) {
            report(": cutting ejector " + Of(k, E));
            ++count;
            cut(MakeEjectorSolid(feed.ejectors[k - 1], rE, dims.ejectorLength), "ejector " + std::to_string(k),
                "Ejector cut failed for ejector " + std::to_string(k));
        }
    }
    report(": cutting sprue...");
    if (feed.sprue.hasSprue) {
        const SprueSolids solids = MakeSprueSolids(feed.sprue);
        cut(solids.body, "sprue", "Sprue boolean cut failed.");
        cut(solids.coldSlug, "cold slug", "Cold slug boolean cut failed.");
    }

    log.Progress(count + 1, job.label + ": tessellating result...");
    count += 2;
    result.shape = work.Shape();
    const std::vector<std::string> faults = ShapeFaults(result.shape);
    cuts.valid = faults.empty();
    if (!faults.empty()) cuts.newFaults = NewFaults(ShapeFaults(*job.placed), faults);
    result.mesh = RenderMeshOf(result.shape);
    return result;
}

} // namespace tavrel
