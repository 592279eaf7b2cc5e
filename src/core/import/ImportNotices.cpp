#include "import/ImportNotices.h"

#include "document/TextFormat.h"

namespace tavrel {

void AddNotice(ImportResult& result, const std::string& caption, const std::string& text, MessageStyle style) {
    result.notices.push_back(ImportNotice{caption, text, style});
    if (style != MessageStyle::Information) result.findings.warnings.push_back(text);
}

void AddSolidNotices(ImportResult& result) {
    const SolidFindings& findings = result.findings;
    if (findings.selfIntersecting) {
        AddNotice(result, "Self-intersecting mesh",
                  "The imported mesh crosses itself, so it does not enclose a clean volume. Generate Mould will "
                  "refuse to cut with it. Repair the mesh (e.g. with MeshLab or Blender) and import it again.",
                  MessageStyle::Warning);
    }
    // An open shape fails the checker for being open; the warning about that says enough.
    if (result.hasShape && findings.closed && !findings.valid) {
        AddNotice(result, "Invalid solid",
                  "The geometry kernel's check finds faults in this model's solid. Generate Mould will refuse to "
                  "cut with it.",
                  MessageStyle::Warning);
    }
}

std::string VolumeWords(double volume) {
    return FormatFixed(volume, volume >= 100.0 ? 0 : volume >= 1.0 ? 1 : 3) + " mm\u00b3";
}

std::string SealedVoidWarning(size_t objectNumber, double volume) {
    return "Object " + std::to_string(objectNumber) + " has a sealed void of " + VolumeWords(volume) +
           " that no mould can form: it is moulded solid.";
}

} // namespace tavrel
