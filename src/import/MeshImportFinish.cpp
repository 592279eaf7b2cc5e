#include "import/MeshImportFinish.h"

#include "import/MeshBounds.h"
#include "import/MeshImportQuality.h"
#include "import/MeshSimplify.h"
#include "import/MeshToSolid.h"

#include <TopAbs_ShapeEnum.hxx>

#include <utility>

namespace tavrel {

void FinishMeshImport(TriangleMesh&& mesh, ImportResult& result) {
    const uint32_t target = SimplificationTarget();
    if (target > 0) {
        std::vector<float> positions;
        std::vector<uint32_t> indices;
        SimplifyMesh(mesh.positions, mesh.indices, target, positions, indices);
        if (!indices.empty()) {
            mesh.positions = std::move(positions);
            mesh.indices = std::move(indices);
            RecomputeBounds(mesh);
        }
    }

    result.shape = MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax);
    result.hasShape = !result.shape.IsNull();
    result.isSolid = result.hasShape && result.shape.ShapeType() == TopAbs_SOLID;
    result.meshes.push_back(std::move(mesh));
}

} // namespace tavrel
