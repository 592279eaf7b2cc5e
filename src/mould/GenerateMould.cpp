#include "document/Scene.h"
#include "import/FaceTriangles.h"
#include "import/RenderMesh.h"
#include "import/TessellateShape.h"
#include "mould/FeatureSolids.h"
#include "mould/ShotModel.h"
#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <Standard_Failure.hxx>

#include <optional>
#include <vector>

namespace tavrel {
namespace {

constexpr const char* kCaption = "Generate Mould";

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

bool Scene::GenerateMould() {
    if (fixtureHalves.empty()) {
        prompts->ShowMessage("No fixtures loaded.", kCaption, MessageStyle::Warning);
        return false;
    }
    if (parts.empty()) {
        prompts->ShowMessage("No imported objects to subtract.", kCaption, MessageStyle::Warning);
        return false;
    }

    const size_t N = parts.size(), V = vents.size(), R = runnerPoints.size(), G = gates.size(), E = ejectors.size();
    const int stepsPerHalf = static_cast<int>(4 + N + V + R + G + E);
    const int maximum = stepsPerHalf * static_cast<int>(fixtureHalves.size());
    const auto progress = prompts->OpenProgress("Generating Mould", "Initialising...", maximum);

    resultMeshes.clear();
    resultShapes.clear();
    shotFaceNumbers.clear();
    shotMesh = TriangleMesh{};
    hasShot = false;
    shotVolume = 0.0;
    shotShape.Nullify();
    uploader->Prepare();

    cutReports.clear();
    const MouldParameters dims = Dimensions();
    int count = 0;
    int failures = 0;
    std::vector<std::string> invalidHalves;
    // Parts are placed once per run and shared by both halves and the shot: placing copies
    // every face, and shared faces let the volume checks and the meshing reuse their work.
    std::vector<std::optional<PartSolid>> placedParts(N);
    auto placedPart = [&](size_t index) -> const PartSolid& {
        if (!placedParts[index]) placedParts[index] = PlacePartSolid(parts[index]);
        return *placedParts[index];
    };
    VolumeLedger volumes;
    auto fail = [&](HalfCutReport& report, const std::string& tool, const std::string& failure) {
        ++failures;
        report.cuts.push_back(ToolCut{tool, 0.0, true, false});
        prompts->ShowMessage(failure, kCaption, MessageStyle::Warning);
    };
    auto cut = [&](VerifiedCutter& cutter, HalfCutReport& report, const TopoDS_Shape& shape, const std::string& tool,
                   const std::string& failure) {
        ToolCut record{tool};
        const CutOutcome outcome = cutter.Cut(shape, record);
        if (outcome == CutOutcome::Skipped) return outcome;
        report.cuts.push_back(record);
        if (outcome == CutOutcome::Failed) {
            ++failures;
            prompts->ShowMessage(failure, kCaption, MessageStyle::Warning);
        }
        return outcome;
    };

    for (size_t i = 0; i < fixtureHalves.size(); ++i) {
        SceneObject& half = fixtureHalves[i];
        if (half.sourcePath.empty()) continue;
        const std::string label = "Fixture " + std::to_string(i + 1);
        auto report = [&](const std::string& text) { progress->Update(count, label + text); };

        report(": loading source geometry...");
        const std::optional<TopoDS_Shape> source = half.hasSolid ? half.shape : ReadStepShape(half.sourcePath);
        if (!source) {
            prompts->ShowMessage("Failed to re-read fixture: " + half.sourcePath, kCaption, MessageStyle::Error);
            count += stepsPerHalf;
            continue;
        }
        if (source->IsNull()) {
            count += 1;
            continue;
        }
        progress->Update(count + 1, label + ": applying transform...");
        count += 2;
        HalfCutReport& cuts = cutReports.emplace_back();
        cuts.label = label;
        const std::optional<TopoDS_Shape> placed = PlaceInWorld(*source, half);
        if (!placed) {
            // A half that cannot be placed cannot be cut at all.
            ++failures;
            cuts.valid = false;
            count += stepsPerHalf - 3;
            continue;
        }
        VerifiedCutter work(*placed, verifyCuts, &volumes);

        for (size_t n = 1; n <= N; ++n) {
            report(": subtracting object " + Of(n, N));
            const PartSolid& part = placedPart(n - 1);
            const std::string failure = "Boolean subtract failed for object " + std::to_string(n);
            if (part.unplaceable) {
                fail(cuts, "object " + std::to_string(n), failure);
            } else {
                cut(work, cuts, part.shape, "object " + std::to_string(n), failure);
            }
            ++count;
        }
        for (size_t k = 1; k <= V; ++k) {
            report(": cutting vent " + Of(k, V));
            cut(work, cuts, MakeVentSolid(vents[k - 1]), "vent " + std::to_string(k),
                "Vent cut failed for vent " + std::to_string(k));
            ++count;
        }
        if (!sprue.hasPartingPoint) {
            count += static_cast<int>(R);
        } else {
            const float rR = dims.runnerDiameter / 2.0f;
            const float plug = dims.runnerColdPlugDist;
            for (size_t k = 1; k <= R; ++k) {
                report(": cutting runner " + Of(k, R));
                const RunnerSolids solids = MakeRunnerSolids(sprue, runnerPoints[k - 1], rR, plug);
                const std::string number = std::to_string(k);
                if (cut(work, cuts, solids.runner, "runner " + number, "Runner cut failed for runner " + number) ==
                    CutOutcome::Done) {
                    cut(work, cuts, solids.coldPlug, "cold plug " + number, "Cold plug cut failed for runner " + number);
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
                const GatePlacement& gate = gates[k - 1];
                if (!gate.hasFeedPoint) continue;
                const GateSolids solids = MakeGateSolids(gate, rG, dims.gateDraftAngle, dims.gateOverrun, rS);
                const std::string number = std::to_string(k);
                if (solids.split) {
                    cut(work, cuts, solids.gate, "gate " + number, "Gate frustum cut failed for gate " + number);
                    cut(work, cuts, solids.subRunner, "sub-runner " + number,
                        "Sub-runner cut failed for gate " + number);
                } else {
                    cut(work, cuts, solids.gate, "gate " + number, "Gate cut failed for gate " + number);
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
                cut(work, cuts, MakeEjectorSolid(ejectors[k - 1], rE, dims.ejectorLength),
                    "ejector " + std::to_string(k), "Ejector cut failed for ejector " + std::to_string(k));
            }
        }
        report(": cutting sprue...");
        if (sprue.hasSprue) {
            const SprueSolids solids = MakeSprueSolids(sprue);
            cut(work, cuts, solids.body, "sprue", "Sprue boolean cut failed.");
            cut(work, cuts, solids.coldSlug, "cold slug", "Cold slug boolean cut failed.");
        }

        progress->Update(count + 1, label + ": tessellating result...");
        count += 2;
        half.cutShape = work.Shape();
        half.hasCutShape = true;
        cuts.valid = IsValidShape(half.cutShape);
        if (!cuts.valid) invalidHalves.push_back(label);
        TriangleMesh mesh = RenderMeshOf(half.cutShape);
        if (!mesh.vertices.empty() && !mesh.indices.empty()) {
            resultMeshes.push_back(std::move(mesh));
            resultShapes.push_back(half.cutShape);
        }
    }

    std::vector<TopoDS_Shape> shotParts;
    for (size_t n = 0; n < N; ++n)
        shotParts.push_back(placedPart(n).shape);
    if (const auto shot = BuildShotModel(*this, dims, shotParts)) {
        shotVolume = volumes.Volume(*shot);
        shotShape = *shot;
        TessellateShape(shotShape, shotMesh, &shotFaceNumbers);
        hasShot = !shotMesh.vertices.empty() && !shotMesh.indices.empty();
    }

    progress->Update(maximum, "Done.");
    uploader->RequestRepaint();
    if (failures == 0 && invalidHalves.empty()) {
        prompts->ShowMessage("Mould generated successfully.", kCaption, MessageStyle::Information);
    } else {
        std::string summary;
        if (failures > 0) {
            summary = "Mould generated with " + std::to_string(failures) +
                      " failed operation(s). The halves do not include those features.";
        } else {
            summary = "Mould generated.";
        }
        for (const std::string& half : invalidHalves) summary += "\n" + half + " is not a valid solid.";
        prompts->ShowMessage(summary, kCaption, MessageStyle::Warning);
    }
    return true;
}

} // namespace tavrel
