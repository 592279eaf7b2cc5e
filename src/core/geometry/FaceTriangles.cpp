#include "geometry/FaceTriangles.h"

#include "geometry/MeshBounds.h"

#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

namespace tavrel {

void AppendFaceTriangles(const TopoDS_Shape& shape, TriangleMesh& mesh, std::vector<int32_t>* faceNumbers,
                         bool trackBounds) {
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
            const float x = static_cast<float>(p.X()), y = static_cast<float>(p.Y()), z = static_cast<float>(p.Z());
            mesh.positions.insert(mesh.positions.end(), {x, y, z});
            if (trackBounds) WidenBounds(mesh, x, y, z);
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
}

} // namespace tavrel
