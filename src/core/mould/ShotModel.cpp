#include "mould/ShotModel.h"

#include "mould/FeatureSolids.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>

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
        if (pieces.size() == 1) return pieces.front();
        // All pieces in one general fuse cost about as much as one link of the chain; the
        // chain, which drops a piece whose fuse fails, stays for when the whole fuse fails.
        if (const auto whole = FusedAtOnce()) return whole;
        TopoDS_Shape shot = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i)
            shot = FusedOrKept(shot, pieces[i]);
        return shot;
    }

private:
    std::optional<TopoDS_Shape> FusedAtOnce() const {
        try {
            TopTools_ListOfShape arguments, tools;
            arguments.Append(pieces.front());
            for (size_t i = 1; i < pieces.size(); ++i)
                tools.Append(pieces[i]);
            BRepAlgoAPI_Fuse fuse;
            fuse.SetArguments(arguments);
            fuse.SetTools(tools);
            fuse.SetNonDestructive(true);
            fuse.Build();
            if (!fuse.IsDone() || fuse.HasErrors() || fuse.Shape().IsNull()) return std::nullopt;
            return fuse.Shape();
        } catch (const Standard_Failure&) {
            return std::nullopt;
        }
    }

    static TopoDS_Shape FusedOrKept(const TopoDS_Shape& shot, const TopoDS_Shape& piece) {
        try {
            BRepAlgoAPI_Fuse fuse;
            TopTools_ListOfShape arguments, tools;
            arguments.Append(shot);
            tools.Append(piece);
            fuse.SetArguments(arguments);
            fuse.SetTools(tools);
            fuse.SetNonDestructive(true);
            fuse.Build();
            return fuse.IsDone() && !fuse.Shape().IsNull() ? fuse.Shape() : shot;
        } catch (const Standard_Failure&) {
            return shot;
        }
    }

    std::vector<TopoDS_Shape> pieces;
};

} // namespace

std::optional<TopoDS_Shape> BuildShotModel(const Scene& scene, const MouldParameters& dimensions) {
    std::vector<TopoDS_Shape> placedParts;
    for (const SceneObject& part : scene.parts)
        placedParts.push_back(PlacedPartSolid(part).value_or(TopoDS_Shape()));
    return BuildShotModel(scene, dimensions, placedParts);
}

std::optional<TopoDS_Shape> BuildShotModel(const Scene& scene, const MouldParameters& dimensions,
                                           const std::vector<TopoDS_Shape>& placedParts) {
    return BuildShotModel(CopyFeedRecords(scene), dimensions, placedParts);
}

std::optional<TopoDS_Shape> BuildShotModel(const FeedRecords& feed, const MouldParameters& dimensions,
                                           const std::vector<TopoDS_Shape>& placedParts) {
    ShotPieces shot;
    for (const TopoDS_Shape& placed : placedParts)
        shot.Add(placed);

    const SprueSolids sprue = MakeSprueSolids(feed.sprue);
    shot.Add(sprue.body);
    shot.Add(sprue.coldSlug);

    const float rR = dimensions.runnerDiameter / 2.0f;
    if (rR > kZeroLength) {
        for (const RunnerPoint& point : feed.runnerPoints) {
            const RunnerSolids runner = MakeRunnerSolids(feed.sprue, point, rR, dimensions.runnerColdPlugDist);
            shot.Add(runner.runner);
            shot.Add(runner.coldPlug);
        }
    }

    for (const GatePlacement& gate : feed.gates) {
        const GateSolids solids = MakeGateSolids(gate, dimensions.gateDiameter / 2.0f, dimensions.gateDraftAngle,
                                                 dimensions.gateOverrun, dimensions.subRunnerDiameter / 2.0f);
        shot.Add(solids.gate);
        shot.Add(solids.subRunner);
    }
    return shot.Fuse();
}

} // namespace tavrel
