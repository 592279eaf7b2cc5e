#include "import/SolidCheck.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <exception>

namespace tavrel {

size_t CountFreeEdges(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0;
    // Not the unique-ancestor map: a seam lists its face twice, as it should.
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdge;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdge);
    size_t free = 0;
    for (int i = 1; i <= facesOfEdge.Extent(); ++i) {
        if (facesOfEdge(i).Extent() != 1) continue;
        if (BRep_Tool::Degenerated(TopoDS::Edge(facesOfEdge.FindKey(i)))) continue;
        ++free;
    }
    return free;
}

void CheckSolidShape(const TopoDS_Shape& shape, SolidFindings& findings) {
    findings.checked = true;
    if (shape.IsNull()) {
        findings.closed = false;
        findings.valid = false;
        return;
    }
    try {
        findings.closed = TopExp_Explorer(shape, TopAbs_FACE).More() && CountFreeEdges(shape) == 0;
        findings.valid = BRepCheck_Analyzer(shape).IsValid();
    } catch (const Standard_Failure&) {
        findings.valid = false;
    } catch (const std::exception&) {
        findings.valid = false;
    }
}

SolidPieces CollectSolids(const TopoDS_Shape& shape) {
    SolidPieces pieces;
    if (shape.IsNull()) return pieces;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
        builder.Add(compound, solid.Current());
        ++pieces.solidCount;
    }
    for (TopExp_Explorer shell(shape, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next())
        ++pieces.looseShells;
    for (TopExp_Explorer face(shape, TopAbs_FACE, TopAbs_SHELL); face.More(); face.Next())
        ++pieces.looseFaces;
    if (pieces.solidCount == 1) {
        pieces.solids = TopExp_Explorer(shape, TopAbs_SOLID).Current();
    } else if (pieces.solidCount > 1) {
        pieces.solids = compound;
    }
    return pieces;
}

bool IsSolidOrSolids(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    if (shape.ShapeType() == TopAbs_SOLID) return true;
    if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID) return false;
    bool any = false;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!IsSolidOrSolids(it.Value())) return false;
        any = true;
    }
    return any;
}

} // namespace tavrel
