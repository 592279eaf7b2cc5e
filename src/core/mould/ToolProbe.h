#pragma once

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include <memory>
#include <vector>

namespace tavrel {

class ClosedMesh;

// What a cutting tool's own triangulation says about it, so that a cut can be checked
// without asking the boolean algorithm that made it.
struct ToolProbe {
    bool solid = false;                     // the shape holds at least one solid
    bool closed = false;                    // no edge bounds a single face (seams and degenerate edges aside)
    bool meshed = false;                    // every face has a triangulation
    std::vector<gp_XYZ> corners;            // three per triangle, wound outward as the faces are oriented
    double meshVolume = 0.0;                // signed: negative for a tool turned inside out
    double deflection = 0.0;                // how far the triangles may stray from curved faces
    std::shared_ptr<const ClosedMesh> mesh; // the triangles welded, when they close up outward
    Bnd_Box box;
};

// True when the shape holds a solid and no edge bounds a single face (seams and degenerate
// edges aside).
bool IsClosedSolid(const TopoDS_Shape& shape);

// Meshes the tool finely (to `relativeDeflection` of its size), reads its triangles and
// leaves the tool without a mesh again, so that the meshes of what is cut from it are made
// as they would be without the probe.
ToolProbe ProbeTool(const TopoDS_Shape& tool, double relativeDeflection = 1e-3);

// True when a ray from the point crosses the closed triangle set an odd number of times.
bool InsideTriangles(const std::vector<gp_XYZ>& corners, const gp_XYZ& point);

// Up to `count` points strictly inside the tool and inside `within`, taken from triangles
// spread over the tool and stepped inward along their normals; each is confirmed inside by
// counting the crossings of a ray with the triangles.
std::vector<gp_Pnt> InnerPoints(const ToolProbe& probe, const Bnd_Box& within, size_t count);

} // namespace tavrel
