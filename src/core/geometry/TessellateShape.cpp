#include "geometry/TessellateShape.h"

#include "geometry/FaceTriangles.h"
#include "geometry/RenderMesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <Standard_Failure.hxx>

namespace tavrel {

void TessellateShape(const TopoDS_Shape& shape, TriangleMesh& mesh, std::vector<int32_t>* faceNumbers) {
    mesh = TriangleMesh{};
    if (faceNumbers) faceNumbers->clear();
    if (shape.IsNull()) return;

    try {
        BRepMesh_IncrementalMesh mesher(shape, 0.05, false, 0.5, true);
        AppendFaceTriangles(shape, mesh, faceNumbers, false);
    } catch (const Standard_Failure&) {
        mesh = TriangleMesh{};
        if (faceNumbers) faceNumbers->clear();
        return;
    }

    if (!mesh.positions.empty() && !mesh.indices.empty()) {
        StoreRenderMesh(mesh, BuildRenderMesh(mesh.positions, mesh.indices, kCreaseAngleDegrees));
    }
}

} // namespace tavrel
