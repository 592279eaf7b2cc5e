#pragma once

#include "document/MouldParameters.h"
#include "scene/Scene.h"
#include "mould/FeedRecords.h"
#include "mould/JobLog.h"
#include "mould/VerifiedCut.h"
#include "mould/WorldPlacement.h"

#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// Everything one mould half's cuts need, made on the calling thread so that a job owns
// every shape it changes or meshes: two jobs share no topology and can run side by side.
struct HalfCutJob {
    std::string label; // "Fixture n"
    size_t half = 0;   // index among the scene's fixture halves
    std::string sourcePath;
    std::optional<TopoDS_Shape> source; // nothing when the file could not be read again
    std::optional<TopoDS_Shape> placed; // the half in world space; nothing when it cannot be placed
    std::vector<PartSolid> parts;       // placed for this job alone
    // Per part: why it is not cut with (its import found it unfit), empty when it is.
    std::vector<std::string> refusals;
    FeedRecords feed;
    MouldParameters dimensions;
    bool verify = true;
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

// Reads the half's source again when it is not held as a solid, places it and places a
// copy of every part for it.
HalfCutJob PrepareHalfCutJob(const Scene& scene, size_t halfIndex, const MouldParameters& dimensions, int stepsPerHalf);

// Cuts the imported models and every feature from the half, always in the same order,
// telling `log` each step and each failure as Generate Mould shows them.
HalfCutResult CutHalf(const HalfCutJob& job, JobLog& log);

// Why a part is not cut with: "not closed", "self-intersecting" or "not valid" when its
// import checked it and found so, or it is no closed solid; empty when it may be cut with.
std::string PartRefusal(const SolidFindings& findings, const TopoDS_Shape& placed);

} // namespace tavrel
