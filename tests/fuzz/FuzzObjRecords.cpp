#include "FuzzChecks.h"

#include "geometry/MeshBounds.h"
#include "import/ObjReader.h"

#include <sstream>

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    ReadObjRecords(in, mesh);
    fuzz::CheckMesh(mesh);
    return 0;
}
