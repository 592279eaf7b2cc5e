#pragma once

#include <memory>
#include <optional>
#include <vector>

// Declared only: the kernel's headers and CGAL's must not meet in one source.
class gp_XYZ;

namespace tavrel {

// A closed, outward-wound triangle mesh held for exact mesh booleans, so that what the
// kernel cut can be checked by a second, unrelated algorithm.
class ClosedMesh {
public:
    struct Data;

    // Welds corners that coincide; nothing when the triangles (three corners each, wound
    // outward) do not close up into a mesh that encloses a positive volume, or when some
    // have no area or cross others.
    static std::shared_ptr<const ClosedMesh> FromCorners(const std::vector<gp_XYZ>& corners);

    explicit ClosedMesh(std::unique_ptr<Data> data);
    ~ClosedMesh();
    ClosedMesh(const ClosedMesh&) = delete;
    ClosedMesh& operator=(const ClosedMesh&) = delete;

    double Volume() const;
    const Data& Mesh() const { return *data; }

private:
    std::unique_ptr<Data> data;
};

// Volume the two meshes have in common, less what lies in any of `minus`; nothing when a
// mesh boolean fails (the meshes cross themselves where they meet, or the library gives up).
std::optional<double> CommonVolume(const ClosedMesh& a, const ClosedMesh& b,
                                   const std::vector<const ClosedMesh*>& minus = {});

} // namespace tavrel
