#pragma once

#include "document/SceneTypes.h"
#include "geometry/TriangleMesh.h"

namespace tavrel {

// How scene operations hand display meshes to whoever draws them. The viewport uploads
// them into GL buffers with its context current; headless users keep nothing.
class MeshUploader {
public:
    virtual ~MeshUploader() = default;
    // Called before a series of uploads (the viewport makes its context current).
    virtual void Prepare() = 0;
    // Fills the object's display handles from the mesh's render data.
    virtual void Upload(const TriangleMesh& mesh, SceneObject& object) = 0;
    // Fills a feature's display handles; an empty mesh leaves them zero.
    virtual void Upload(const TriangleMesh& mesh, GpuMesh& gpu) = 0;
    // Deletes what the handles name and zeroes them.
    virtual void Release(SceneObject& object) = 0;
    virtual void Release(GpuMesh& gpu) = 0;
    virtual void RequestRepaint() = 0;
};

class NullUploader : public MeshUploader {
public:
    void Prepare() override {}
    void Upload(const TriangleMesh&, SceneObject&) override {}
    void Upload(const TriangleMesh&, GpuMesh&) override {}
    void Release(SceneObject&) override {}
    void Release(GpuMesh& gpu) override { gpu = GpuMesh{}; }
    void RequestRepaint() override {}
};

} // namespace tavrel
