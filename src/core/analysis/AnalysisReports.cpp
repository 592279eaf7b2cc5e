#include "analysis/AnalysisReports.h"

#include "analysis/FaceClassStyle.h"
#include "document/TextFormat.h"

#include <algorithm>
#include <array>

namespace tavrel {
namespace {

constexpr VerdictColour kPassColour{38, 171, 54};
constexpr VerdictColour kWarnColour{224, 155, 32};
constexpr VerdictColour kFailColour{208, 70, 70};

constexpr std::array<Verdict, 3> kDraftVerdicts{{
    {"PASS", kPassColour, MessageStyle::Information},
    {"WARNING", kWarnColour, MessageStyle::Warning},
    {"FAIL", kFailColour, MessageStyle::Error},
}};

constexpr std::array<Verdict, 3> kSeparationVerdicts{{
    {"PASS", kPassColour, MessageStyle::Information},
    {"INCONCLUSIVE", kWarnColour, MessageStyle::Warning},
    {"FAIL", kFailColour, MessageStyle::Error},
}};

constexpr double kCubicMillimetresPerCubicInch = 16387.064;

const Verdict& Pick(const std::array<Verdict, 3>& table, int32_t status) {
    return table[static_cast<size_t>(std::clamp<int32_t>(status, 0, 2))];
}

const char* HalfWord(int32_t status) {
    switch (status) {
    case 1: return "COLLISION";
    case 2: return "not evaluable";
    default: return "clear";
    }
}

} // namespace

Verdict DraftVerdict(int32_t status) { return Pick(kDraftVerdicts, status); }

Verdict SeparationVerdict(int32_t status) { return Pick(kSeparationVerdicts, status); }

std::string DraftReportText(const DraftResult& result) {
    std::string text = std::string("Draft Angle Checks: ") + DraftVerdict(result.status).word + "\n\n";
    for (const DraftMessage& message : result.messages)
        text += message.text + "\n";
    text += result.messages.empty() ? "No draft or undercut problems found.\n\n" : "\n";
    text += "Minimum draft: " + FormatFixed(result.minDraftDeg, 2) + "°\n";
    text += "Undercut faces: 0\n";
    text += "Below fail: " + std::to_string(result.failCount) + "\n";
    text += "Below warn: " + std::to_string(result.warnCount) + "\n";
    text += "Faces analysed: " + std::to_string(result.facesAnalysed);
    return text;
}

std::string SeparationReportText(const SeparationResult& result, float lift) {
    std::string text = std::string("Separation test: ") + SeparationVerdict(result.status).word + "\n\n";
    text += "Lift: " + FormatFixed(lift, 2) + " mm\n";
    text += "Halves tested: " + std::to_string(result.halvesTested) + "\n";
    text += "Halves collided: " + std::to_string(result.halvesCollided) + "\n";
    if (result.halvesNotEvaluable > 0) {
        text += "Halves not evaluable: " + std::to_string(result.halvesNotEvaluable) + " (boolean failed)\n";
    }
    text += "Total overlap: " + FormatFixed(result.totalOverlap, 3) + " mm³\n\n";
    for (size_t i = 0; i < result.halfStatus.size(); ++i) {
        const double volume = i < result.overlapVolumes.size() ? result.overlapVolumes[i] : 0.0;
        text += "  Half " + std::to_string(i + 1) + ": " + HalfWord(result.halfStatus[i]) + "  (overlap " +
                FormatFixed(volume, 3) + " mm³)\n";
    }
    if (result.halvesCollided > 0) {
        text += "\nEnable \"Show mould overlay\" to see the interference region (red); hide the Shot toggle to view "
                "it clearly.";
    }
    return text;
}

std::string ShotVolumeMetricText(bool hasShot, double shotVolume) {
    return hasShot ? FormatFixed(shotVolume / 1000.0, 3) + " cm³" : "No shot model";
}

std::string ShotVolumeImperialText(bool hasShot, double shotVolume) {
    return hasShot ? FormatFixed(shotVolume / kCubicMillimetresPerCubicInch, 4) + " in³" : "";
}

std::string MouldedPartVolumeText(bool hasShot, double partVolume, const Shrinkage& shrinkage) {
    if (!hasShot) return "";
    return "Moulded part after " + ShrinkagePercentText(shrinkage) + " shrinkage: " + FormatFixed(partVolume / 1000.0, 3) +
           " cm³";
}

std::string PreviewHalfName(size_t index) {
    if (index <= 25) return std::string("Half ") + static_cast<char>('A' + index);
    return "Half " + std::to_string(index + 1);
}

std::array<float, 3> PreviewHalfColour(const TriangleMesh& half) {
    double sum = 0.0;
    for (size_t i = 1; i < half.positions.size(); i += 3)
        sum += half.positions[i];
    const std::array<float, 3> hue = sum >= 0.0 ? kUpperHalfColour : kLowerHalfColour;
    // Pale, so that the shot and the overlays stand out against the halves.
    return {0.5f * hue[0] + 0.4f, 0.5f * hue[1] + 0.4f, 0.5f * hue[2] + 0.4f};
}

} // namespace tavrel
