#include "mould/PrintExport.h"

#include "mould/ExportFormat.h"
#include "mould/ExportHalves.h"
#include "mould/ThreeMfFile.h"

#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopoDS_Face.hxx>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tavrel {
namespace fs = std::filesystem;
namespace {

const char* const kHalfNames[2] = {"Mould Half A", "Mould Half B"};

// The meshes of the first two halves (nothing for a half with nothing to export) and a
// sentence for each half that could not be meshed.
struct MeshedHalves {
    std::vector<std::optional<PrintMesh>> meshes;
    std::vector<std::string> errors;
};

// The mesh of one half, or nothing with a sentence in `error`.
std::optional<PrintMesh> MeshHalf(const SceneObject& half, const char* name, const PrintSettings& settings,
                                  std::string& error) {
    std::string why;
    try {
        const std::optional<TopoDS_Shape> shape = ExportShapeOf(half);
        if (!shape) {
            error = "Failed to re-read: ";
            error += half.sourcePath;
            return std::nullopt;
        }
        if (shape->IsNull()) return std::nullopt;
        if (std::optional<PrintMesh> mesh = MeshForPrinting(*shape, settings, why)) return mesh;
    } catch (const Standard_Failure& failure) {
        why = failure.GetMessageString();
    } catch (const std::exception& failure) {
        why = failure.what();
    }
    error = name;
    error.append(" could not be meshed for printing: ").append(why).append(".");
    return std::nullopt;
}

MeshedHalves MeshHalves(const Scene& scene, const PrintSettings& settings) {
    MeshedHalves halves;
    for (size_t i = 0; i < 2 && i < scene.fixtureHalves.size(); ++i) {
        std::string error;
        halves.meshes.push_back(MeshHalf(scene.fixtureHalves[i], kHalfNames[i], settings, error));
        if (!error.empty()) halves.errors.push_back(error);
    }
    return halves;
}

// Writes through `write` into a new file beside `path` and renames it over `path` once it
// is complete, so a failed export leaves an earlier file as it was.
bool WriteBeside(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write,
                 std::string& error) {
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string name(".");
        name.append(target.filename().string()).append(".tmp").append(std::to_string(::getpid()));
        name.append("_").append(std::to_string(attempt));
        temporary = (folder / name).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    const auto fail = [&](const std::string& why) {
        error = "Failed to write: ";
        error += path;
        if (!why.empty()) error.append(" (").append(why).append(")");
        return false;
    };
    if (fd < 0) return fail(std::generic_category().message(errno));
    ::close(fd);

    std::string why;
    std::error_code ec;
    if (!write(temporary, why)) {
        fs::remove(temporary, ec);
        return fail(why);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        return fail(reason);
    }
    return true;
}

// The mesh on a face of its own, which is what the kernel's STL writer takes.
TopoDS_Face FaceCarrying(const PrintMesh& mesh) {
    const auto nodes = static_cast<Standard_Integer>(mesh.positions.size() / 3);
    const auto triangles = static_cast<Standard_Integer>(mesh.indices.size() / 3);
    Handle(Poly_Triangulation) triangulation = new Poly_Triangulation(nodes, triangles, false);
    for (Standard_Integer v = 0; v < nodes; ++v) {
        const float* p = &mesh.positions[3 * static_cast<size_t>(v)];
        triangulation->SetNode(v + 1, gp_Pnt(p[0], p[1], p[2]));
    }
    for (Standard_Integer t = 0; t < triangles; ++t) {
        const uint32_t* c = &mesh.indices[3 * static_cast<size_t>(t)];
        triangulation->SetTriangle(
            t + 1, Poly_Triangle(Standard_Integer(c[0]) + 1, Standard_Integer(c[1]) + 1, Standard_Integer(c[2]) + 1));
    }
    TopoDS_Face face;
    BRep_Builder().MakeFace(face, triangulation);
    return face;
}

bool WriteStl(const PrintMesh& mesh, const std::string& path, std::string& why) {
    try {
        StlAPI_Writer writer;
        writer.ASCIIMode() = false;
        if (!writer.Write(FaceCarrying(mesh), path.c_str())) {
            why = "the STL writer failed";
            return false;
        }
    } catch (const Standard_Failure& failure) {
        why = failure.GetMessageString();
        return false;
    } catch (const std::exception& failure) {
        why = failure.what();
        return false;
    }
    // A binary STL is an 84-byte header and count, then 50 bytes a triangle.
    std::error_code ec;
    const uintmax_t expected = 84 + 50 * static_cast<uintmax_t>(mesh.indices.size() / 3);
    if (fs::file_size(path, ec) != expected || ec) {
        why = "the file came out incomplete";
        return false;
    }
    return true;
}

} // namespace

PrintExportResult WriteStlHalves(const Scene& scene, const std::string& base, const PrintSettings& settings) {
    MeshedHalves halves = MeshHalves(scene, settings);
    PrintExportResult result;
    result.errors = std::move(halves.errors);
    const std::vector<std::string> paths = ExportFiles(ExportFormat::Stl, base);
    for (size_t i = 0; i < halves.meshes.size(); ++i) {
        if (!halves.meshes[i]) continue;
        const PrintMesh& mesh = *halves.meshes[i];
        std::string error;
        const auto write = [&mesh](const std::string& temporary, std::string& why) {
            return WriteStl(mesh, temporary, why);
        };
        if (WriteBeside(paths[i], write, error))
            result.written.push_back(paths[i]);
        else
            result.errors.push_back(error);
    }
    return result;
}

PrintExportResult WriteThreeMfHalves(const Scene& scene, const std::string& base, const PrintSettings& settings) {
    MeshedHalves halves = MeshHalves(scene, settings);
    PrintExportResult result;
    result.errors = std::move(halves.errors);
    std::vector<ThreeMfObject> objects;
    for (size_t i = 0; i < halves.meshes.size(); ++i)
        if (halves.meshes[i]) objects.push_back(ThreeMfObject{kHalfNames[i], &*halves.meshes[i]});
    if (!result.errors.empty() || objects.empty()) return result;

    const std::string path = ExportFiles(ExportFormat::ThreeMf, base).front();
    std::string error;
    const auto write = [&objects](const std::string& temporary, std::string& why) {
        std::error_code ec;
        if (!WriteThreeMfFile(objects, temporary, why)) return false;
        if (fs::file_size(temporary, ec) > 0 && !ec) return true;
        why = "the file came out empty";
        return false;
    };
    if (WriteBeside(path, write, error))
        result.written.push_back(path);
    else
        result.errors.push_back(error);
    return result;
}

} // namespace tavrel
