#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tavrel {

// One subtraction from a mould half, as measured.
struct ToolCut {
    std::string tool;        // e.g. "object 1", "runner 2", "cold slug"
    double removed = 0.0;    // mm³ taken from the half
    bool failed = false;     // the half was left as it was before this tool
    bool unverified = false; // the kernel reported success but the check found the cut wrong
    std::string reason{};    // why it failed: one of the kCut... reasons; empty when cut
    bool apart = false;      // the tool's box is apart from the half's: it cannot reach the half
    // A part of several bodies the kernel could not cut whole is cut body by body: how many
    // it has, and which of them (counted from 1) still failed.
    size_t bodies = 0;
    std::vector<size_t> failedBodies{};
};

inline constexpr const char* kCutNotClosed = "not closed";
inline constexpr const char* kCutSelfIntersecting = "self-intersecting";
inline constexpr const char* kCutNotValid = "not valid";
inline constexpr const char* kCutKernelFailure = "kernel failure";
inline constexpr const char* kCutCheckFailure = "check failure";
inline constexpr const char* kCutOutsideHalves = "outside the halves";

// A region of mould material held from both sides along the pull, or a piece of a half
// cut loose from it: where it is and how big.
struct MaterialRegion {
    size_t part = 0; // the object (counted from 1) it belongs to; 0 when it is no part's
    double volume = 0.0;
    std::array<double, 3> centre{0.0, 0.0, 0.0};
};

// Every cut of one half, and whether the final half is a valid solid.
struct HalfCutReport {
    std::string label;
    size_t half = 0; // index among the scene's fixture halves
    std::vector<ToolCut> cuts;
    bool placed = true; // false when the half could not be placed and nothing was cut
    bool valid = true;
    // What the kernel's checker finds wrong with the cut half and not with the placed
    // blank, in a few words each.
    std::vector<std::string> newFaults;
    // Solids of the cut half beyond the blank's own: loose in the mould.
    std::vector<MaterialRegion> loosePieces{};
};

} // namespace tavrel
