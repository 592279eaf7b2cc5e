#include "mould/WorldPlacement.h"

#include "document/ModelMatrix.h"
#include "mould/CavityScale.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <mutex>

namespace tavrel {

std::optional<TopoDS_Shape> PlaceInWorld(const TopoDS_Shape& shape, const SceneObject& object) {
    const glm::mat4 m = ModelMatrix(object); // column-major: m[column][row]
    try {
        gp_Trsf trsf;
        trsf.SetValues(m[0][0], m[1][0], m[2][0], m[3][0], //
                       m[0][1], m[1][1], m[2][1], m[3][1], //
                       m[0][2], m[1][2], m[2][2], m[3][2]);
        BRepBuilderAPI_Transform transform(shape, trsf, true);
        if (!transform.IsDone() || transform.Shape().IsNull()) return std::nullopt;
        return transform.Shape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<TopoDS_Shape> ReadStepShape(const std::string& path) {
    // Readers share the translator's static settings; generation jobs read on several threads.
    static std::mutex reading;
    const std::lock_guard<std::mutex> lock(reading);
    try {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return std::nullopt;
        reader.TransferRoots();
        return reader.OneShape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

PartSolid PlacePartSolid(const SceneObject& object, const Shrinkage& shrinkage) {
    PartSolid result;
    if (object.sourcePath.empty() && !object.hasSolid) return result;
    const std::optional<TopoDS_Shape> source = object.hasSolid ? object.shape : ReadStepShape(object.sourcePath);
    if (!source || source->IsNull()) return result;
    const auto placed = PlaceInWorld(*source, object);
    if (placed && !HasShrinkage(shrinkage)) {
        result.shape = *placed;
        return result;
    }
    if (placed) result.growth = GrowthOf(*placed, shrinkage);
    const auto cavity = result.growth ? ScaleToCavity(*placed, *result.growth) : std::nullopt;
    if (cavity) {
        result.shape = *cavity;
    } else {
        result.unplaceable = true;
    }
    return result;
}

} // namespace tavrel
