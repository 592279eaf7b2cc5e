#include "BatchOptions.h"

#include "document/Shrinkage.h"
#include "document/TextFormat.h"

namespace tavrel {

const char* const kBatchUsage =
    "Usage: tavrel-batch generate PROJECT.tvp --out BASE [--fail-below DEG] [--warn-below DEG] [--lift MM]\n"
    "                    [--shrinkage PCT] [--core-split on|off] [--json]\n"
    "       tavrel-batch advise FILE|PROJECT.tvp [--fail-below DEG] [--json]\n"
    "\n"
    "generate loads a Tavrel project with its fixture, parts and features, generates the\n"
    "mould, writes BASE_a.step and BASE_b.step, and runs the draft angle check and the\n"
    "separation test on the shot.\n"
    "\n"
    "advise says how each part moulds when pulled along +Y: its undercut area and regions,\n"
    "the area of faces drafted below the fail value (vertical), and the range of heights its\n"
    "parting line spans; then the pull direction that leaves the least undercut, with the\n"
    "yaw, pitch and roll (degrees, as a project stores them) and the Y position that turn\n"
    "the part so that this direction points along +Y and its parting line lies on y = 0.\n"
    "A model file (.step, .stp, .stl, .obj) is taken as the file lays it out; a project's\n"
    "parts as placed. Its --json object has \"parts\", one object a part with \"object\"\n"
    "(from 1), \"file\", \"undercutArea\" and \"verticalArea\" (mm\u00b2), \"undercuts\" (each\n"
    "with \"area\" and \"point\" [x,y,z]), \"partingLine\" (\"minY\", \"maxY\", null when no\n"
    "line was found, and \"flat\") and \"best\" (\"direction\" [x,y,z], a unit vector in the\n"
    "file's or project's coordinates, \"undercutArea\", \"yaw\", \"pitch\", \"roll\", \"offsetY\").\n"
    "\n"
    "Options:\n"
    "  --out BASE          base name of the two STEP files (required by generate)\n"
    "  --fail-below DEG    draft below this fails (default 1, 0..45); advise counts such\n"
    "                      faces as vertical\n"
    "  --warn-below DEG    draft below this warns (default 3, 0..45, at least the fail value)\n"
    "  --lift MM           separation test lift distance (default 1, 0.05..25)\n"
    "  --shrinkage PCT     moulding shrinkage in percent (0..5) in place of the project's, as\n"
    "                      data sheets give it (ISO 294-4, relative to the cavity): every\n"
    "                      cavity is cut at the part's size / (1 - PCT/100)\n"
    "  --core-split on|off each half takes the mould material it can pull away from (on), or\n"
    "                      all on its side of the parting plane (off), in place of the\n"
    "                      project's choice; material held from both sides is reported as\n"
    "                      an undercut and left in the lower half\n"
    "  --json              print one JSON object instead of the text reports\n"
    "  --help              show this help\n"
    "  --version           print the version and exit\n"
    "\n"
    "Progress goes to standard error.\n"
    "Exit status of generate: 0 the mould was written and the checks passed, 2 unusable\n"
    "input (no project, no fixture, or a part file that is missing or unreadable: nothing is\n"
    "written), 3 the mould was written but a check failed, 4 the mould was written but a cut\n"
    "failed (a part or feature is missing from a half, or a half holds a loose piece; this\n"
    "outranks 3).\n"
    "Exit status of advise: 0 every part was analysed, 2 unusable input (a file that cannot\n"
    "be read, is not a project, or a part file that is missing or unreadable).\n";

namespace {

std::optional<double> NumberArgument(const std::vector<std::string>& arguments, size_t& i, std::string& error) {
    const std::string& name = arguments[i];
    if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return std::nullopt;
    }
    const std::string& text = arguments[++i];
    const auto value = ParseLeadingDouble(text);
    if (!value || text.find_first_not_of("+-.0123456789eE") != std::string::npos) {
        error = name + " needs a number, got '" + text + "'";
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments, std::string& error) {
    BatchOptions options;
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") {
            options.help = true;
            return options;
        }
        if (a == "--version") {
            options.version = true;
            return options;
        }
    }
    if (arguments.empty() || (arguments[0] != "generate" && arguments[0] != "advise")) {
        error = arguments.empty() ? "no command given" : "unknown command '" + arguments[0] + "'";
        return std::nullopt;
    }
    const bool advise = arguments[0] == "advise";
    if (advise) options.command = BatchCommand::Advise;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (advise &&
            (a == "--out" || a == "--warn-below" || a == "--lift" || a == "--shrinkage" || a == "--core-split")) {
            error = a + " does not apply to advise";
            return std::nullopt;
        }
        if (a == "--out") {
            if (i + 1 >= arguments.size()) {
                error = "--out needs a value";
                return std::nullopt;
            }
            options.outBase = arguments[++i];
        } else if (a == "--fail-below" || a == "--warn-below" || a == "--lift") {
            const auto value = NumberArgument(arguments, i, error);
            if (!value) return std::nullopt;
            (a == "--fail-below" ? options.failBelow : a == "--warn-below" ? options.warnBelow : options.lift) = *value;
        } else if (a == "--shrinkage") {
            const auto value = NumberArgument(arguments, i, error);
            if (!value) return std::nullopt;
            if (!(*value >= 0.0 && *value <= kMaxShrinkagePercent)) {
                error = "--shrinkage needs a percentage from 0 to 5";
                return std::nullopt;
            }
            options.shrinkage = value;
        } else if (a == "--core-split") {
            const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
            if (value != "on" && value != "off") {
                error = "--core-split needs on or off";
                return std::nullopt;
            }
            options.coreSplit = value == "on";
        } else if (a == "--json") {
            options.json = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        } else if (options.project.empty()) {
            options.project = a;
        } else {
            error = "unexpected argument '" + a + "'";
            return std::nullopt;
        }
    }
    if (options.project.empty()) {
        error = advise ? "no model file or project given" : "no project file given";
        return std::nullopt;
    }
    if (!advise && options.outBase.empty()) {
        error = "--out BASE is required";
        return std::nullopt;
    }
    return options;
}

} // namespace tavrel
