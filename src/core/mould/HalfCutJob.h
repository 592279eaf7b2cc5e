#pragma once

#include "document/MouldParameters.h"
#include "mould/FeedRecords.h"
#include "mould/JobLog.h"
#include "mould/SharedProbes.h"
#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"
#include "scene/Scene.h"

#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// Everything one mould half's cuts need, taken on the calling thread so that a job owns
// every shape it changes or meshes: two jobs share no topology and can run side by side.
// The parts are placed by the job itself, on its own thread.
struct HalfCutJob {
    std::string label; // "Fixture n"
    size_t half = 0;   // index among the scene's fixture halves
    std::string sourcePath;
    std::optional<TopoDS_Shape> source; // nothing when the file could not be read again
    std::optional<TopoDS_Shape> placed; // the half in world space; nothing when it cannot be placed
    std::vector<SceneObject> parts;     // the scene's parts, without their display meshes
    // With the core and cavity split: the parts as the moved blank must be cut with them,
    // this job's own copies; a null one is placed as usual.
    std::vector<TopoDS_Shape> splitParts;
    size_t blankSolids = 1;              // solids of the blank before any material was moved
    std::vector<MaterialRegion> trapped; // what the split left in the lower half as undercuts
    FeedRecords feed;
    MouldParameters dimensions;
    bool verify = true;
    // Tools that do not touch one another are cut in one boolean; off, each is cut alone.
    bool batch = true;
    Subtraction subtract = KernelSubtract;
    BatchSubtraction subtractAll = KernelSubtractAll;
    // Shared with the jobs of the other halves, which cut the same tools; none: probed here.
    std::shared_ptr<SharedProbes> probes;
    int stepsPerHalf = 0;
};

struct HalfCutResult {
    int steps = 0;          // progress steps the half took
    int failures = 0;       // failed operations
    bool attempted = false; // the source was there: the half has a cut report
    HalfCutReport report;
    TopoDS_Shape shape; // the cut half
    TriangleMesh mesh;  // its display mesh; empty when it could not be meshed
};

// Reads the half's source again when it is not held as a solid, places it and copies the
// part records for it.
HalfCutJob PrepareHalfCutJob(const Scene& scene, size_t halfIndex, const MouldParameters& dimensions, int stepsPerHalf);

// The scene's parts as a job needs them to place them: no display meshes.
std::vector<SceneObject> PartRecords(const Scene& scene);

// Cuts the imported models and every feature from the half, telling `log` each step and
// each failure in the order Generate Mould shows them, whatever order the cuts are made in:
// the features first, together where they can be, while the half is still the plain
// blank, then the parts, the ones with fewest faces first.
HalfCutResult CutHalf(const HalfCutJob& job, JobLog& log);

// Why a part is not cut with: "not closed", "self-intersecting" or "not valid" when its
// import checked it and found so, or it is no closed solid; empty when it may be cut with.
std::string PartRefusal(const SolidFindings& findings, const TopoDS_Shape& placed);

} // namespace tavrel
