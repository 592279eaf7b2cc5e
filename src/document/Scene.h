#pragma once

#include "document/FixtureDefinition.h"
#include "document/SceneTypes.h"
#include "import/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <utility>
#include <vector>

namespace tavrel {

// The scene document: everything a mould design consists of, plus the results of the
// last generation. The viewport owns one and changes it only through scene operations.
class Scene {
public:
    std::vector<SceneObject> fixtureHalves; // Mould Half A, then Mould Half B
    std::vector<SceneObject> parts;
    std::vector<int32_t> selection; // indices into parts, in selection order
    std::vector<std::pair<float, float>> mouldOutline; // closed (x, z) polygon on the parting plane
    std::vector<InjectionPoint> injectionPoints;
    InjectionPoint activeInjectionPoint;
    bool hasActiveInjectionPoint = false;
    SprueRecord sprue;
    std::vector<RunnerPoint> runnerPoints;
    std::vector<GatePlacement> gates;
    std::vector<VentPlacement> vents;
    std::vector<EjectorPlacement> ejectors;

    // Results of the last "Generate Mould", all replaced by every run.
    std::vector<TriangleMesh> resultMeshes;
    std::vector<TopoDS_Shape> resultShapes;
    TriangleMesh shotMesh;
    std::vector<int32_t> shotFaceNumbers;
    TopoDS_Shape shotShape;
    double shotVolume = 0.0;
    bool hasShot = false;
};

} // namespace tavrel
