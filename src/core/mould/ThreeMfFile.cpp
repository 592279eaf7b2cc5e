#include "mould/ThreeMfFile.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <exception>
#include <memory>

namespace tavrel {
namespace {

struct Release {
    void operator()(NMR::PLib3MFBase* handle) const { NMR::lib3mf_release(handle); }
};
using Lib3mfHandle = std::unique_ptr<NMR::PLib3MFBase, Release>;

// The library's own words for the last failure of `handle`, or the result code.
std::string LastError(NMR::PLib3MFBase* handle, LIB3MFRESULT result) {
    DWORD code = 0;
    LPCSTR message = nullptr;
    if (handle && NMR::lib3mf_getlasterror(handle, &code, &message) == LIB3MF_OK && message && *message) return message;
    std::string text = "lib3mf error ";
    return text += std::to_string(result);
}

bool AddObject(NMR::PLib3MFModel* model, const ThreeMfObject& object, std::string& error) {
    NMR::PLib3MFModelMeshObject* raw = nullptr;
    LIB3MFRESULT result = NMR::lib3mf_model_addmeshobject(model, &raw);
    const Lib3mfHandle mesh(raw);
    if (result != LIB3MF_OK) {
        error = LastError(model, result);
        return false;
    }
    std::vector<NMR::MODELMESHVERTEX> vertices(object.mesh->positions.size() / 3);
    for (size_t v = 0; v < vertices.size(); ++v)
        for (size_t k = 0; k < 3; ++k)
            vertices[v].m_fPosition[k] = object.mesh->positions[3 * v + k];
    std::vector<NMR::MODELMESHTRIANGLE> triangles(object.mesh->indices.size() / 3);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (size_t k = 0; k < 3; ++k)
            triangles[t].m_nIndices[k] = object.mesh->indices[3 * t + k];

    NMR::PLib3MFModelBuildItem* item = nullptr;
    if ((result = NMR::lib3mf_object_setnameutf8(mesh.get(), object.name.c_str())) != LIB3MF_OK ||
        (result = NMR::lib3mf_meshobject_setgeometry(mesh.get(), vertices.data(), DWORD(vertices.size()),
                                                     triangles.data(), DWORD(triangles.size()))) != LIB3MF_OK) {
        error = LastError(mesh.get(), result);
        return false;
    }
    result = NMR::lib3mf_model_addbuilditem(model, mesh.get(), nullptr, &item);
    const Lib3mfHandle built(item);
    if (result != LIB3MF_OK) {
        error = LastError(model, result);
        return false;
    }
    return true;
}

} // namespace

bool WriteThreeMfFile(const std::vector<ThreeMfObject>& objects, const std::string& path, std::string& error) {
    try {
        NMR::PLib3MFModel* raw = nullptr;
        LIB3MFRESULT result = NMR::lib3mf_createmodel(&raw);
        const Lib3mfHandle model(raw);
        if (result != LIB3MF_OK) {
            error = LastError(nullptr, result);
            return false;
        }
        if ((result = NMR::lib3mf_model_setunit(model.get(), NMR::MODELUNIT_MILLIMETER)) != LIB3MF_OK) {
            error = LastError(model.get(), result);
            return false;
        }
        for (const ThreeMfObject& object : objects) {
            if (!object.mesh) {
                error = object.name + " has no mesh";
                return false;
            }
            if (!AddObject(model.get(), object, error)) return false;
        }

        NMR::PLib3MFModelWriter* writerRaw = nullptr;
        result = NMR::lib3mf_model_querywriter(model.get(), "3mf", &writerRaw);
        const Lib3mfHandle writer(writerRaw);
        if (result != LIB3MF_OK) {
            error = LastError(model.get(), result);
            return false;
        }
        if ((result = NMR::lib3mf_writer_writetofileutf8(writer.get(), path.c_str())) != LIB3MF_OK) {
            error = LastError(writer.get(), result);
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

} // namespace tavrel
