#pragma once

#include "document/PrinterCompensation.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

inline constexpr double kDefaultChordTolerance = 0.01; // mm
inline constexpr double kMinChordTolerance = 0.001;
inline constexpr double kMaxChordTolerance = 1.0;

// How the halves are meshed and sized for printing.
struct PrintSettings {
    double chordTolerance = kDefaultChordTolerance; // mm, the furthest a triangle may lie from the solid
    PrinterCompensation compensation;
};

// A half as the STL and 3MF files hold it: float corners in millimetres, welded, every
// triangle counter-clockwise seen from outside.
struct PrintMesh {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<uint32_t> indices; // three per triangle
};

// Meshes a copy of the shape to the chord tolerance (the shape and the display meshes made
// from it stay as they are), corrects it by the printer compensation and checks that it is
// closed: every edge shared by exactly two triangles that run along it in opposite
// directions. Nothing, with `error` saying why in words, otherwise.
std::optional<PrintMesh> MeshForPrinting(const TopoDS_Shape& shape, const PrintSettings& settings, std::string& error);

// The volume the mesh encloses (mm³), by the divergence theorem over its triangles.
double EnclosedVolume(const PrintMesh& mesh);

} // namespace tavrel
