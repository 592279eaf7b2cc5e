#pragma once

#include <string>
#include <vector>

namespace tavrel {

// What the halves are written as: STEP for CAD and milling, STL or 3MF for printing.
enum class ExportFormat { Step, Stl, ThreeMf };

// The files written for a base name (folder and name without extension): BASE_a.step and
// BASE_b.step, BASE_a.stl and BASE_b.stl, or the one BASE.3mf that holds both halves.
std::vector<std::string> ExportFiles(ExportFormat format, const std::string& base);

} // namespace tavrel
