#pragma once

#include "analysis/DraftAnalysis.h"
#include "analysis/SeparationTest.h"
#include "document/Shrinkage.h"
#include "document/UserPrompts.h"
#include "geometry/TriangleMesh.h"

#include <array>

#include <cstdint>
#include <string>

namespace tavrel {

// What the GUI and the command-line tool show for the analysis checks, so both print the same.

inline constexpr char kDraftCaption[] = "Draft Angle Checks";
inline constexpr char kSeparationCaption[] = "Separation Test";
inline constexpr char kNoShotToAnalyse[] = "There is no shot model to analyse.";
inline constexpr char kNoShotAndHalvesToAnalyse[] = "There is no shot model and mould halves to analyse.";
inline constexpr char kResultNotRun[] = "Not run";

struct VerdictColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const VerdictColour&, const VerdictColour&) = default;
};

// The word and colour of a result label, and the icon of its report box.
struct Verdict {
    const char* word = "";
    VerdictColour colour;
    MessageStyle icon = MessageStyle::Information;
};

Verdict DraftVerdict(int32_t status);      // PASS, WARNING, FAIL
Verdict SeparationVerdict(int32_t status); // PASS, INCONCLUSIVE, FAIL

// The report boxes' texts; the draft report has no trailing newline.
std::string DraftReportText(const DraftResult& result);
std::string SeparationReportText(const SeparationResult& result, float lift);

// The shot volume labels: cubic centimetres, or "No shot model"; cubic inches, or empty.
std::string ShotVolumeMetricText(bool hasShot, double shotVolume);
std::string ShotVolumeImperialText(bool hasShot, double shotVolume);
// The parts' volume once shrunk out of their cavities: "Moulded part after 0.50 % shrinkage:
// 3.981 cm³"; empty without a shot.
std::string MouldedPartVolumeText(bool hasShot, double partVolume, const Shrinkage& shrinkage);

// The Preview page's name of the half with this index: "Half A" to "Half Z", then "Half 27" on.
std::string PreviewHalfName(size_t index);

// The colour the Preview page shows a cut half in: a pale shade of the mouldability check's
// colour of the half on the side of the parting plane where most of it lies, so that
// material moved across the plane by the core and cavity split shows in its half's colour.
std::array<float, 3> PreviewHalfColour(const TriangleMesh& half);

} // namespace tavrel
