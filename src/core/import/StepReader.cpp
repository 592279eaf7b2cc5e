#include "import/StepReader.h"

#include "geometry/FaceTriangles.h"
#include "import/ImportNotices.h"
#include "geometry/MeshBounds.h"
#include "import/SolidCheck.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

namespace tavrel {
namespace {

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Only closed solids are cut with; shells and faces outside every solid are shown but
// left out, and the user hears about them.
void KeepSolids(const TopoDS_Shape& shape, ImportResult& result) {
    const SolidPieces pieces = CollectSolids(shape);
    const size_t loose = pieces.looseShells + pieces.looseFaces;
    result.shape = pieces.solidCount > 0 && loose > 0 ? pieces.solids : shape;
    SolidFindings& findings = result.findings;
    if (pieces.solidCount == 0) {
        CheckSolidShape(shape, findings);
        findings.closed = false;
        AddNotice(result, "No solid in STEP file",
                  "The STEP file holds no solid, only open surfaces (" + Count(loose, "piece", "pieces") +
                      "). It is shown, but Generate Mould will refuse to cut with it.",
                  MessageStyle::Warning);
        return;
    }
    CheckSolidShape(result.shape, findings);
    result.isSolid = true;
    if (loose > 0) {
        AddNotice(result, "Open shells left out",
                  "The STEP file holds " + Count(loose, "open shell or face", "open shells or faces") +
                      " outside its " + Count(pieces.solidCount, "solid", "solids") +
                      ". They are shown but left out of the mould cut, which uses the solids only.",
                  MessageStyle::Warning);
    }
    if (!findings.closed) {
        AddNotice(result, "Open solid",
                  "A solid of the STEP file is not closed (" +
                      Count(CountFreeEdges(result.shape), "free edge", "free edges") +
                      "). Generate Mould will refuse to cut with it.",
                  MessageStyle::Warning);
    }
    AddSolidNotices(result);
}

} // namespace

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

    result.meshes.push_back(std::move(mesh));
    result.hasShape = true;
    KeepSolids(shape, result);
    return result;
}

} // namespace tavrel
