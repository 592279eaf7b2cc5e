#include "FuzzChecks.h"

#include "geometry/MeshBounds.h"
#include "import/StlReader.h"

#include <sstream>

using namespace tavrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    std::string error;
    if (ReadStlBinary(in, mesh, error)) {
        fuzz::CheckMesh(mesh);
    } else {
        fuzz::Require(error == "STL: failed to read triangle count." || error == "STL: unexpected end of file.");
        fuzz::CheckUntouched(mesh);
    }
    return 0;
}
