#include "import/ImportNotices.h"

namespace tavrel {

const char* const kSelfIntersectingCaption = "Self-intersecting mesh";
const char* const kInvalidSolidCaption = "Invalid solid";

void AddNotice(ImportResult& result, const std::string& caption, const std::string& text, MessageStyle style) {
    result.notices.push_back(ImportNotice{caption, text, style});
    if (style != MessageStyle::Information) result.findings.warnings.push_back(text);
}

void AddSolidNotices(ImportResult& result, bool mesh) {
    const SolidFindings& findings = result.findings;
    if (findings.selfIntersecting) {
        AddNotice(
            result, mesh ? kSelfIntersectingCaption : "Self-intersecting solid",
            mesh ? "The imported mesh crosses itself, so it does not enclose a clean volume. Generate Mould "
                   "will refuse to cut with it. Repair the mesh (e.g. with MeshLab or Blender) and import it again."
                 : "A solid of the STEP file crosses itself. Generate Mould will refuse to cut with it. Repair the "
                   "model in its CAD program and export it again.",
            MessageStyle::Warning);
    }
    // An open shape fails the checker for being open; the warning about that says enough.
    if (result.hasShape && findings.closed && !findings.valid) {
        AddNotice(result, kInvalidSolidCaption,
                  "The geometry kernel's check finds faults in this model's solid. Generate Mould will refuse to "
                  "cut with it.",
                  MessageStyle::Warning);
    }
}

} // namespace tavrel
