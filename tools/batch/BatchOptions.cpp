#include "BatchOptions.h"

#include "document/Shrinkage.h"
#include "document/TextFormat.h"

#include <cmath>

namespace tavrel {

const char* const kBatchUsage =
    "Usage: tavrel-batch generate PROJECT.tvp --out BASE [--fail-below DEG] [--warn-below DEG] [--lift MM]\n"
    "                    [--shrinkage PCT] [--core-split on|off] [--stl] [--3mf] [--chord MM]\n"
    "                    [--printer-xy PCT] [--printer-z PCT] [--tool-radius MM] [--flute-length MM]\n"
    "                    [--end-mill flat|ball] [--json]\n"
    "       tavrel-batch advise FILE|PROJECT.tvp [--fail-below DEG] [--json]\n"
    "\n"
    "generate loads a Tavrel project with its fixture, parts and features, generates the\n"
    "mould, writes BASE_a.step and BASE_b.step, and runs the draft angle check and the\n"
    "separation test on the shot. With --stl or --3mf it also writes the halves for\n"
    "printing, meshed to the chord tolerance and corrected by the printer compensation.\n"
    "It also says how each half can be milled from its parting face with an end mill: the\n"
    "faces the tool cannot reach straight along its axis, the inside corners and gaps too\n"
    "tight for it and the pockets deeper than its flutes (\"millability\" in each of the\n"
    "JSON's \"halves\"). This is advice: it does not change the exit status.\n"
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
    "  --out BASE          base name of the files written (required by generate)\n"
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
    "  --stl               also write BASE_a.stl and BASE_b.stl (binary STL) for printing\n"
    "  --3mf               also write BASE.3mf, the halves as the objects \"Mould Half A\"\n"
    "                      and \"Mould Half B\"\n"
    "  --chord MM          the furthest the printed halves' triangles lie from the solid\n"
    "                      (default 0.01, 0.001..1)\n"
    "  --printer-xy PCT    the printer's compensation in percent (-5..5) across the parting\n"
    "                      plane: the mould's X and Z, the printer's XY when a half lies on\n"
    "                      its parting face; in place of the project's, and apart from the\n"
    "                      plastic's shrinkage\n"
    "  --printer-z PCT     the same along the pull: the mould's Y, the printer's Z\n"
    "  --tool-radius MM    radius of the end mill the millability is judged for (0..25,\n"
    "                      0 for a point), in place of the project's (default 1)\n"
    "  --flute-length MM   how deep below the parting face the end mill cuts (above 0, up\n"
    "                      to 500), in place of the project's (default 10)\n"
    "  --end-mill flat|ball the end mill's shape, in place of the project's (default flat)\n"
    "  --json              print one JSON object instead of the text reports\n"
    "  --help              show this help\n"
    "  --version           print the version and exit\n"
    "\n"
    "Progress goes to standard error.\n"
    "Exit status of generate: 0 the mould was written and the checks passed, 2 unusable\n"
    "input (no project, no fixture, or a part file that is missing or unreadable: nothing is\n"
    "written; also when a file cannot be written), 3 the mould was written but a check\n"
    "failed, 4 the mould was written but a cut failed (a part or feature is missing from a\n"
    "half, or a half holds a loose piece; this outranks 3).\n"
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
        if (advise && (a == "--out" || a == "--warn-below" || a == "--lift" || a == "--shrinkage" ||
                       a == "--core-split" || a == "--stl" || a == "--3mf" || a == "--chord" || a == "--printer-xy" ||
                       a == "--printer-z" || a == "--tool-radius" || a == "--flute-length" || a == "--end-mill")) {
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
        } else if (a == "--stl" || a == "--3mf") {
            (a == "--stl" ? options.stl : options.threeMf) = true;
        } else if (a == "--chord") {
            const auto value = NumberArgument(arguments, i, error);
            if (!value) return std::nullopt;
            if (!(*value >= kMinChordTolerance && *value <= kMaxChordTolerance)) {
                error = "--chord needs a length from 0.001 to 1 mm";
                return std::nullopt;
            }
            options.chord = *value;
        } else if (a == "--printer-xy" || a == "--printer-z") {
            const auto value = NumberArgument(arguments, i, error);
            if (!value) return std::nullopt;
            if (!(std::abs(*value) <= kMaxPrinterCompensationPercent)) {
                error = a + " needs a percentage from -5 to 5";
                return std::nullopt;
            }
            (a == "--printer-xy" ? options.printerXy : options.printerZ) = value;
        } else if (a == "--tool-radius" || a == "--flute-length") {
            const auto value = NumberArgument(arguments, i, error);
            if (!value) return std::nullopt;
            const bool radius = a == "--tool-radius";
            if (!(radius ? ToolRadiusInRange(*value) : FluteLengthInRange(*value))) {
                error = radius ? "--tool-radius needs a radius from 0 to 25 mm"
                               : "--flute-length needs a length above 0 and up to 500 mm";
                return std::nullopt;
            }
            (radius ? options.toolRadius : options.fluteLength) = value;
        } else if (a == "--end-mill") {
            const std::optional<EndMill> shape = ParseEndMill(i + 1 < arguments.size() ? arguments[++i] : "");
            if (!shape) {
                error = "--end-mill needs flat or ball";
                return std::nullopt;
            }
            options.endMill = shape;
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
