#pragma once

#include "document/MouldParameters.h"
#include "document/Scene.h"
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
    std::string sourcePath;
    std::optional<TopoDS_Shape> source; // nothing when the file could not be read again
    std::optional<TopoDS_Shape> placed; // the half in world space; nothing when it cannot be placed
    std::vector<PartSolid> parts;       // placed for this job alone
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
// telling `log` each step and each failure as Generate Mould shows them. Reads the scene's
// features only.
HalfCutResult CutHalf(const Scene& scene, const HalfCutJob& job, JobLog& log);

} // namespace tavrel
