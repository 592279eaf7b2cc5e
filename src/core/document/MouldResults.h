#pragma once

#include "document/CutReport.h"
#include "document/Shrinkage.h"
#include "geometry/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

namespace tavrel {

// What the last "Generate Mould" made; every run replaces all of it.
struct MouldResults {
    std::vector<TriangleMesh> halfMeshes; // the cut halves that have a mesh, in fixture order
    std::vector<TopoDS_Shape> halfShapes; // the same halves' solids
    TriangleMesh shotMesh;
    std::vector<int32_t> shotFaceNumbers;
    TopoDS_Shape shotShape;
    double shotVolume = 0.0;
    double mouldedPartVolume = 0.0; // the parts as they come out, after shrinking in their cavities
    Shrinkage usedShrinkage;        // the allowance the cavities were cut with
    bool hasShot = false;
    std::vector<HalfCutReport> cutReports; // what each cut removed, per half
    // With the core and cavity split: the material held from above and below, left in the
    // lower half.
    std::vector<MaterialRegion> undercuts;
};

} // namespace tavrel
