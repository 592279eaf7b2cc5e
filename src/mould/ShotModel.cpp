#include "mould/ShotModel.h"

#include "mould/FeatureSolids.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <Standard_Failure.hxx>

#include <vector>

namespace tavrel {
namespace {

class ShotPieces {
public:
    void Add(const TopoDS_Shape& piece) {
        if (!piece.IsNull()) pieces.push_back(piece);
    }

    std::optional<TopoDS_Shape> Fuse() const {
        if (pieces.empty()) return std::nullopt;
        TopoDS_Shape shot = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i)
            shot = FusedOrKept(shot, pieces[i]);
        return shot;
    }

private:
    static TopoDS_Shape FusedOrKept(const TopoDS_Shape& shot, const TopoDS_Shape& piece) {
        try {
            BRepAlgoAPI_Fuse fuse(shot, piece);
            return fuse.IsDone() && !fuse.Shape().IsNull() ? fuse.Shape() : shot;
        } catch (const Standard_Failure&) {
            return shot;
        }
    }

    std::vector<TopoDS_Shape> pieces;
};

} // namespace

std::optional<TopoDS_Shape> BuildShotModel(const Scene& scene, const MouldParameters& dimensions) {
    ShotPieces shot;
    for (const SceneObject& part : scene.parts) {
        if (const std::optional<TopoDS_Shape> placed = PlacedPartSolid(part)) shot.Add(*placed);
    }

    const SprueSolids sprue = MakeSprueSolids(scene.sprue);
    shot.Add(sprue.body);
    shot.Add(sprue.coldSlug);

    const float rR = dimensions.runnerDiameter / 2.0f;
    if (rR > kZeroLength) {
        for (const RunnerPoint& point : scene.runnerPoints) {
            const RunnerSolids runner = MakeRunnerSolids(scene.sprue, point, rR, dimensions.runnerColdPlugDist);
            shot.Add(runner.runner);
            shot.Add(runner.coldPlug);
        }
    }

    for (const GatePlacement& gate : scene.gates) {
        const GateSolids solids = MakeGateSolids(gate, dimensions.gateDiameter / 2.0f, dimensions.gateDraftAngle,
                                                 dimensions.gateOverrun, dimensions.subRunnerDiameter / 2.0f);
        shot.Add(solids.gate);
        shot.Add(solids.subRunner);
    }
    return shot.Fuse();
}

} // namespace tavrel
