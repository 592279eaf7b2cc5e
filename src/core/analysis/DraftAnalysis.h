#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

struct DraftSettings {
    std::array<float, 3> pullDirection{0.0f, 1.0f, 0.0f};
    float failBelowDeg = 1.0f;
    float warnBelowDeg = 3.0f;
    float meshDeflection = 0.25f; // mm
};

struct DraftMessage {
    int32_t severity = 0; // 1 warning, 2 fail
    std::string text;
};

struct DraftResult {
    int32_t status = 0;                 // 0 pass, 1 warning, 2 fail
    std::vector<DraftMessage> messages; // fail first, then warn
    std::vector<int32_t> failFaces;     // 1-based TopExp::MapShapes face numbers
    std::vector<int32_t> warnFaces;     // below the warn threshold and not failing
    float minDraftDeg = 0.0f;           // 90 when no analysed face is steeper; 0 when nothing was analysed
    int32_t failCount = 0;
    int32_t warnCount = 0;
    int32_t facesAnalysed = 0;
};

// The smallest draft of every face against the pull direction, sampled at the triangles
// of a mesh with the settings' deflection, and the faces below the two thresholds.
// The sign of the normal is ignored, so a face leaning the wrong way is not an undercut here.
DraftResult RunDraftAnalysis(const TopoDS_Shape& shape, const DraftSettings& settings);

// The Preview page's threshold fields, already parsed (nothing when the text is not a
// number): defaults 1 and 3, clamped to 0..45, warn raised to fail when below it.
DraftSettings PreviewDraftSettings(std::optional<double> failBelowDeg, std::optional<double> warnBelowDeg);

inline constexpr std::array<float, 3> kDraftFailColour{0.92f, 0.16f, 0.16f};
inline constexpr std::array<float, 3> kDraftWarnColour{0.95f, 0.8f, 0.1f};
inline constexpr std::array<float, 3> kDraftPlainColour{0.8f, 0.8f, 0.85f};

struct DraftOverlayGroup {
    std::vector<uint32_t> indices;
    std::array<float, 3> colour{};
    bool flat = false; // drawn unlit in its exact colour
};

// Failing, warning and all other triangles of the shot, in the order the viewport draws them.
using DraftOverlay = std::array<DraftOverlayGroup, 3>;

// Splits the shot mesh's triangles by the group of their face; faceNumbers holds one
// face number per triangle, triangles beyond it count as face 0.
DraftOverlay BuildDraftOverlay(const DraftResult& result, const std::vector<uint32_t>& indices,
                               const std::vector<int32_t>& faceNumbers);

} // namespace tavrel
