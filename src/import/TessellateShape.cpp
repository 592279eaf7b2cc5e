#include "import/TessellateShape.h"

#include "import/RenderMesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

namespace tavrel {

void TessellateShape(const TopoDS_Shape& shape, TriangleMesh& mesh, std::vector<int32_t>* faceNumbers) {
    mesh = TriangleMesh{};
    if (faceNumbers) faceNumbers->clear();
    if (shape.IsNull()) return;

    try {
        BRepMesh_IncrementalMesh mesher(shape, 0.05, false, 0.5, true);
    } catch (const Standard_Failure&) {
        return;
    }

    TopTools_IndexedMapOfShape faceMap;
    if (faceNumbers) TopExp::MapShapes(shape, TopAbs_FACE, faceMap);

    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        if (triangulation.IsNull()) continue;

        const int32_t faceNumber = faceNumbers ? faceMap.FindIndex(face) : 0;
        const auto base = static_cast<uint32_t>(mesh.positions.size() / 3);
        const gp_Trsf& trsf = location.Transformation();
        for (Standard_Integer i = 1; i <= triangulation->NbNodes(); ++i) {
            const gp_Pnt p = triangulation->Node(i).Transformed(trsf);
            mesh.positions.insert(mesh.positions.end(),
                                  {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())});
        }

        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (Standard_Integer i = 1; i <= triangulation->NbTriangles(); ++i) {
            Standard_Integer n1 = 0, n2 = 0, n3 = 0;
            triangulation->Triangle(i).Get(n1, n2, n3);
            if (reversed) std::swap(n2, n3);
            mesh.indices.insert(mesh.indices.end(), {base + n1 - 1, base + n2 - 1, base + n3 - 1});
            if (faceNumbers) faceNumbers->push_back(faceNumber);
        }
    }

    if (!mesh.positions.empty() && !mesh.indices.empty()) {
        StoreRenderMesh(mesh, BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees));
    }
}

} // namespace tavrel
