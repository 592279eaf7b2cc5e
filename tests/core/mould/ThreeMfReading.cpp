#include "core/mould/ThreeMfReading.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <memory>

namespace tavrel::test {
namespace {

struct Release {
    void operator()(NMR::PLib3MFBase* handle) const { NMR::lib3mf_release(handle); }
};
using Handle = std::unique_ptr<NMR::PLib3MFBase, Release>;

std::optional<ThreeMfMesh> ReadMesh(NMR::PLib3MFModelMeshObject* object) {
    ThreeMfMesh mesh;
    ULONG needed = 0;
    if (NMR::lib3mf_object_getnameutf8(object, nullptr, 0, &needed) != LIB3MF_OK) return std::nullopt;
    std::vector<char> name(needed + 1, '\0');
    if (NMR::lib3mf_object_getnameutf8(object, name.data(), ULONG(name.size()), &needed) != LIB3MF_OK)
        return std::nullopt;
    mesh.name = name.data();

    DWORD vertexCount = 0, triangleCount = 0;
    if (NMR::lib3mf_meshobject_getvertexcount(object, &vertexCount) != LIB3MF_OK ||
        NMR::lib3mf_meshobject_gettrianglecount(object, &triangleCount) != LIB3MF_OK)
        return std::nullopt;
    std::vector<NMR::MODELMESHVERTEX> vertices(vertexCount);
    std::vector<NMR::MODELMESHTRIANGLE> triangles(triangleCount);
    if (NMR::lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr) != LIB3MF_OK ||
        NMR::lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr) != LIB3MF_OK)
        return std::nullopt;
    for (const NMR::MODELMESHVERTEX& v : vertices)
        mesh.positions.insert(mesh.positions.end(), v.m_fPosition, v.m_fPosition + 3);
    for (const NMR::MODELMESHTRIANGLE& t : triangles)
        mesh.indices.insert(mesh.indices.end(), t.m_nIndices, t.m_nIndices + 3);
    BOOL manifold = false;
    if (NMR::lib3mf_meshobject_ismanifoldandoriented(object, &manifold) != LIB3MF_OK) return std::nullopt;
    mesh.manifoldAndOriented = manifold;
    return mesh;
}

} // namespace

std::optional<std::vector<ThreeMfMesh>> ReadThreeMf(const std::string& path) {
    NMR::PLib3MFModel* rawModel = nullptr;
    if (NMR::lib3mf_createmodel(&rawModel) != LIB3MF_OK) return std::nullopt;
    const Handle model(rawModel);
    NMR::PLib3MFModelReader* rawReader = nullptr;
    if (NMR::lib3mf_model_queryreader(model.get(), "3mf", &rawReader) != LIB3MF_OK) return std::nullopt;
    const Handle reader(rawReader);
    if (NMR::lib3mf_reader_readfromfileutf8(reader.get(), path.c_str()) != LIB3MF_OK) return std::nullopt;

    NMR::PLib3MFModelResourceIterator* rawIterator = nullptr;
    if (NMR::lib3mf_model_getmeshobjects(model.get(), &rawIterator) != LIB3MF_OK) return std::nullopt;
    const Handle iterator(rawIterator);
    std::vector<ThreeMfMesh> meshes;
    BOOL more = false;
    while (NMR::lib3mf_resourceiterator_movenext(iterator.get(), &more) == LIB3MF_OK && more) {
        NMR::PLib3MFModelResource* rawObject = nullptr;
        if (NMR::lib3mf_resourceiterator_getcurrent(iterator.get(), &rawObject) != LIB3MF_OK) return std::nullopt;
        const Handle object(rawObject);
        std::optional<ThreeMfMesh> mesh = ReadMesh(object.get());
        if (!mesh) return std::nullopt;
        meshes.push_back(std::move(*mesh));
    }
    return meshes;
}

} // namespace tavrel::test
