#include "analysis/MillabilityText.h"

#include "document/TextFormat.h"

#include <cmath>

namespace tavrel {
namespace {

std::string Coordinate(double value) { return FormatFixed(std::abs(value) < 0.05 ? 0.0 : value, 1); }

// Three coordinates in brackets, each with `write`.
template <typename Write> std::string Bracketed(const std::array<double, 3>& p, Write write) {
    std::string text = "(";
    text += write(p[0]);
    text += ", ";
    text += write(p[1]);
    text += ", ";
    text += write(p[2]);
    text += ")";
    return text;
}

std::string Point(const std::array<double, 3>& p) { return Bracketed(p, Coordinate); }

std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

const char* MillIssueKindWord(MillIssueKind kind) {
    switch (kind) {
    case MillIssueKind::Hidden: return "hidden";
    case MillIssueKind::Corner: return "corner";
    case MillIssueKind::Gap: return "gap";
    case MillIssueKind::Deep: return "deep";
    }
    return "";
}

std::string MillingToolText(const MillingTool& tool) {
    std::string text = tool.shape == EndMill::Ball ? "ball end mill" : "flat end mill";
    text += ", radius " + FormatFixed(tool.radius, 2) + " mm";
    text += ", flute length " + FormatFixed(tool.fluteLength, 1) + " mm";
    return text;
}

std::string MillingSideText(const std::array<double, 3>& toolSide) {
    if (toolSide[0] == 0.0 && toolSide[2] == 0.0 && std::abs(toolSide[1]) == 1.0)
        return toolSide[1] < 0.0 ? "-Y" : "+Y";
    return Bracketed(toolSide, [](double value) { return FormatFixed(value, 3); });
}

std::string MillIssueLine(const MillIssue& issue) { return issue.text + " at " + Point(issue.point); }

std::string MillabilitySummary(const MillabilityReport& report) {
    if (!report.analysed) return "not checked: " + report.failure;
    std::string text = "milled from " + MillingSideText(report.toolSide) + ": ";
    text += Counted(report.issues.size(), "issue", "issues");
    text += " (" + std::to_string(report.Count(MillIssueKind::Hidden)) + " hidden, ";
    text += Counted(report.Count(MillIssueKind::Corner), "corner", "corners") + ", ";
    text += Counted(report.Count(MillIssueKind::Gap), "gap", "gaps") + ", ";
    text += std::to_string(report.Count(MillIssueKind::Deep)) + " too deep)";
    text += ", deepest reach " + FormatFixed(report.deepestReach, 1) + " mm";
    return text;
}

std::string MillabilityReportText(const MillingTool& tool,
                                  const std::vector<std::pair<std::string, MillabilityReport>>& halves) {
    std::string text = "Millability with a ";
    text += MillingToolText(tool);
    text += " (advice: it does not change the exit status)\n";
    if (halves.empty()) text += std::string(kNoHalvesToMill) + "\n";
    for (const auto& [name, report] : halves) {
        text += name + " " + MillabilitySummary(report) + "\n";
        for (const MillIssue& issue : report.issues)
            text += "  " + MillIssueLine(issue) + "\n";
    }
    return text;
}

} // namespace tavrel
