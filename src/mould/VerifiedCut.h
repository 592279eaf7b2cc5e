#pragma once

#include <NCollection_DataMap.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// One subtraction from a mould half, as measured.
struct ToolCut {
    std::string tool;        // e.g. "object 1", "runner 2", "cold slug"
    double removed = 0.0;    // mm³ taken from the half
    bool failed = false;     // the half was left as it was before this tool
    bool unverified = false; // the kernel reported success but the removed volume was wrong
};

// Every cut of one half, and whether the final half is a valid solid.
struct HalfCutReport {
    std::string label;
    std::vector<ToolCut> cuts;
    bool valid = true;
};

enum class CutOutcome { Skipped, Done, Failed };

// Volumes of shapes that share most of their faces (a half before and after a cut, a tool
// and the cavity it leaves, the parts and the shot), summed face by face so that each face
// is integrated once: a cut leaves all faces it does not touch as they were.
class VolumeLedger {
public:
    // Volume in mm³ (absolute), or 0 when the kernel fails, as ShapeVolume.
    double Volume(const TopoDS_Shape& shape);

    // True when every solid in the shape encloses a positive volume (none is inside out).
    bool Outward(const TopoDS_Shape& shape);

private:
    // Sum of the face contributions, or nothing when a face cannot be measured.
    std::optional<double> SignedVolume(const TopoDS_Shape& shape);

    // Signed volume between the origin and the face, as oriented in its solid.
    std::optional<double> Contribution(const TopoDS_Shape& face);

    // Per face (same surface and location): the contribution and the orientation it was taken in.
    NCollection_DataMap<TopoDS_Shape, std::pair<double, TopAbs_Orientation>, TopTools_ShapeMapHasher> faces;
};

// A mould half being cut, with its volume kept up to date so each cut can be checked.
class VerifiedCutter {
public:
    // Without `verify` every cut the kernel calls done is taken as it is (for measuring
    // what the checks cost).
    explicit VerifiedCutter(const TopoDS_Shape& half, bool verify = true);
    VerifiedCutter(const VerifiedCutter&) = delete;
    VerifiedCutter& operator=(const VerifiedCutter&) = delete;

    // Subtracts the tool and checks that the volume it removed is what the overlap says.
    // A cut that removes nothing where the tool overlaps the half, or more than the tool
    // holds, is retried once with a small fuzzy tolerance; if it is still wrong the half
    // stays as it was and the cut counts as failed.
    CutOutcome Cut(const TopoDS_Shape& tool, ToolCut& record);

    const TopoDS_Shape& Shape() const { return work; }

private:
    TopoDS_Shape work;
    bool verify;
    VolumeLedger ledger;
    double volume = 0.0;
    double fuzzy = 0.0;
};

// Volume of a shape in mm³ (absolute), or nothing when the kernel fails.
double ShapeVolume(const TopoDS_Shape& shape);

// True when the kernel's checker finds the shape valid.
bool IsValidShape(const TopoDS_Shape& shape);

} // namespace tavrel
