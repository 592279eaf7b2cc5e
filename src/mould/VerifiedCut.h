#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace tavrel {

// One subtraction from a mould half, as measured.
struct ToolCut {
    std::string tool;      // e.g. "object 1", "runner 2", "cold slug"
    double removed = 0.0;  // mm³ taken from the half
    bool failed = false;   // the half was left as it was before this tool
    bool unverified = false; // the kernel reported success but the removed volume was wrong
};

// Every cut of one half, and whether the final half is a valid solid.
struct HalfCutReport {
    std::string label;
    std::vector<ToolCut> cuts;
    bool valid = true;
};

enum class CutOutcome { Skipped, Done, Failed };

// A mould half being cut, with its volume kept up to date so each cut can be checked.
class VerifiedCutter {
public:
    // Without `verify` every cut the kernel calls done is taken as it is (for measuring
    // what the checks cost).
    explicit VerifiedCutter(const TopoDS_Shape& half, bool verify = true);

    // Subtracts the tool and checks that the volume it removed is what the overlap says.
    // A cut that removes nothing where the tool overlaps the half, or more than the tool
    // holds, is retried once with a small fuzzy tolerance; if it is still wrong the half
    // stays as it was and the cut counts as failed.
    CutOutcome Cut(const TopoDS_Shape& tool, ToolCut& record);

    const TopoDS_Shape& Shape() const { return work; }

private:
    TopoDS_Shape work;
    bool verify;
    double volume = 0.0;
    double fuzzy = 0.0;
};

// Volume of a shape in mm³ (absolute), or nothing when the kernel fails.
double ShapeVolume(const TopoDS_Shape& shape);

// True when the kernel's checker finds the shape valid.
bool IsValidShape(const TopoDS_Shape& shape);

} // namespace tavrel
