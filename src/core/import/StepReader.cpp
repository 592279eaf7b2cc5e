#include "import/StepReader.h"

#include "geometry/FaceTriangles.h"
#include "geometry/MeshBounds.h"
#include "import/ImportNotices.h"
#include "import/SolidCheck.h"
#include "import/UniteSolids.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>

namespace tavrel {
namespace {

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Solids sewn from a file's loose faces, when every face ends up in a closed shell; null
// otherwise. Some exporters write a closed part as faces that share no edges.
TopoDS_Shape SewIntoSolids(const TopoDS_Shape& shape, size_t& solidCount) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid()) return {};
    const double diagonal = std::sqrt(box.SquareExtent());
    BRepBuilderAPI_Sewing sewing(std::clamp(diagonal * 1e-5, 1e-6, 0.1));
    sewing.Add(shape);
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) return {};

    BRep_Builder builder;
    TopoDS_Compound solids;
    builder.MakeCompound(solids);
    solidCount = 0;
    for (TopExp_Explorer shells(sewn, TopAbs_SHELL); shells.More(); shells.Next()) {
        const TopoDS_Shell& shell = TopoDS::Shell(shells.Current());
        if (!BRep_Tool::IsClosed(shell)) return {};
        BRepBuilderAPI_MakeSolid made(shell);
        if (!made.IsDone()) return {};
        TopoDS_Solid solid = made.Solid();
        BRepLib::OrientClosedSolid(solid);
        builder.Add(solids, solid);
        ++solidCount;
    }
    if (solidCount == 0 || TopExp_Explorer(sewn, TopAbs_FACE, TopAbs_SHELL).More()) return {};
    if (solidCount == 1) return TopExp_Explorer(solids, TopAbs_SOLID).Current();
    return solids;
}

// A file of faces only whose faces sew into closed, valid solids is taken as those solids.
bool TakeSewnSolids(const TopoDS_Shape& shape, size_t faceCount, ImportResult& result) {
    size_t solidCount = 0;
    TopoDS_Shape solids;
    try {
        solids = SewIntoSolids(shape, solidCount);
    } catch (const Standard_Failure&) {
        return false;
    }
    if (solids.IsNull()) return false;
    SolidFindings findings;
    CheckSolidShape(solids, findings);
    if (!findings.closed || !findings.valid) return false;
    result.shape = solids;
    result.findings = findings;
    result.isSolid = true;
    AddNotice(result, "Faces sewn into a solid",
              "Sewn: " + Count(faceCount, "face", "faces") + " into " + Count(solidCount, "solid", "solids") + ".",
              MessageStyle::Information);
    AddSolidNotices(result);
    return true;
}

// Only closed solids are cut with; shells and faces outside every solid are shown but
// left out, and the user hears about them.
void KeepSolids(const TopoDS_Shape& shape, ImportResult& result) {
    const SolidPieces pieces = CollectSolids(shape);
    const size_t loose = pieces.looseShells + pieces.looseFaces;
    result.shape = pieces.solidCount > 0 && loose > 0 ? pieces.solids : shape;
    SolidFindings& findings = result.findings;
    if (pieces.solidCount == 0) {
        size_t faceCount = 0;
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
            ++faceCount;
        if (TakeSewnSolids(shape, faceCount, result)) return;
        CheckSolidShape(shape, findings);
        findings.closed = false;
        AddNotice(result, "No solid in STEP file",
                  "The STEP file holds no solid, only open surfaces (" + Count(loose, "piece", "pieces") +
                      "). It is shown, but Generate Mould will refuse to cut with it.",
                  MessageStyle::Warning);
        return;
    }
    const UnitedSolids united = pieces.solidCount > 1 ? UniteTouchingSolids(result.shape) : UnitedSolids{};
    if (!united.shape.IsNull()) {
        result.shape = united.shape;
        AddNotice(result, "Bodies united",
                  std::to_string(united.united) + (united.overlapping ? " overlapping" : " touching") +
                      " bodies united.",
                  MessageStyle::Information);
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
