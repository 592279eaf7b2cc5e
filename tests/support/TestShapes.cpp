#include "support/TestShapes.h"

#include "geometry/TessellateShape.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>

#include <cstring>
#include <fstream>

namespace tavrel::test {

TopoDS_Shape Box(const gp_Pnt& corner, double dx, double dy, double dz) {
    return BRepPrimAPI_MakeBox(corner, dx, dy, dz).Shape();
}

TopoDS_Shape BlankHalfA() { return Box(gp_Pnt(-60, 0, -50), 120, 30, 100); }
TopoDS_Shape BlankHalfB() { return Box(gp_Pnt(-60, -30, -50), 120, 30, 100); }

bool WriteStepFile(const TopoDS_Shape& shape, const std::string& path) {
    STEPControl_Writer writer;
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return writer.Write(path.c_str()) == IFSelect_RetDone;
}

bool WriteStlFile(const TopoDS_Shape& shape, const std::string& path, bool insideOut) {
    TriangleMesh mesh;
    TessellateShape(shape, mesh);
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const uint32_t count = static_cast<uint32_t>(mesh.indices.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (uint32_t t = 0; t < count; ++t) {
        float facet[12] = {};
        for (int k = 0; k < 3; ++k) {
            const int corner = insideOut ? (3 - k) % 3 : k;
            std::memcpy(&facet[3 + 3 * k], &mesh.vertices[6 * mesh.indices[3 * t + corner]], 3 * sizeof(float));
        }
        out.write(reinterpret_cast<const char*>(facet), sizeof facet);
        out.write("\0\0", 2);
    }
    return bool(out);
}

} // namespace tavrel::test
