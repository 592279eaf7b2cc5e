#include "import/MeshImportFinish.h"

namespace tavrel {

void FinishMeshImport(TriangleMesh&& mesh, ImportResult& result) { result.meshes.push_back(std::move(mesh)); }

} // namespace tavrel
