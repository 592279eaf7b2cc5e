#include "import/StepReader.h"

#include "import/FaceTriangles.h"
#include "import/MeshBounds.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

namespace tavrel {

ImportResult ReadStepModel(const std::string& path, double linearDeflection, double angularDeflection) {
    ImportResult result;
    STEPControl_Reader reader;
    try {
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            result.error = "STEP read failed (ReadFile).";
            return result;
        }
    } catch (const Standard_Failure&) {
        result.error = "STEP read failed (ReadFile).";
        return result;
    }

    TopoDS_Shape shape;
    try {
        reader.TransferRoots();
        shape = reader.OneShape();
    } catch (const Standard_Failure&) {
        shape.Nullify();
    }
    if (shape.IsNull()) {
        result.error = "STEP transfer produced null shape.";
        return result;
    }

    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    try {
        BRepMesh_IncrementalMesh mesher(shape, linearDeflection, false, angularDeflection, true);
        AppendFaceTriangles(shape, mesh, nullptr, true);
    } catch (const Standard_Failure&) {
        mesh.positions.clear();
        mesh.indices.clear();
    }
    if (mesh.positions.empty() || mesh.indices.empty()) {
        result.error = "No triangulation data found. Try different mesh deflection or check file.";
        return result;
    }

    const TopAbs_ShapeEnum type = shape.ShapeType();
    result.shape = shape;
    result.hasShape = true;
    result.isSolid = type == TopAbs_SOLID || type == TopAbs_COMPSOLID || type == TopAbs_COMPOUND;
    result.meshes.push_back(std::move(mesh));
    return result;
}

} // namespace tavrel
