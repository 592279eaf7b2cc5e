#include "BatchAdvise.h"

#include "BatchProject.h"
#include "BatchPrompts.h"
#include "BatchRun.h"
#include "JsonText.h"

#include "analysis/DraftAnalysis.h"
#include "analysis/PartMouldability.h"
#include "import/ModelImport.h"

#include <Standard_Failure.hxx>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace tavrel {
namespace {

struct PartAdvice {
    size_t object = 0; // from 1
    std::string file;
    MouldabilityReport placed; // pulled along +Y as it lies
    PullAdvice best;
    std::array<float, 3> rotation{}; // yaw, pitch, roll
    float positionY = 0.0f;
};

bool IsModelFile(const std::string& path) {
    const std::string extension = FileExtension(path);
    return extension == "step" || extension == "stp" || IsMeshFormat(path);
}

// The shortest decimal that reads back as the same float: 90 rather than 89.99999237060547.
double Shortest(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr) + 0.0; // and 0 rather than -0
}

// `value` with `decimals` places, never "-0.00".
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    const std::string written = text;
    return written.find_first_of("123456789") == std::string::npos && written[0] == '-' ? written.substr(1) : written;
}

// "(x, y, z)" with `decimals` places.
std::string Point(const std::array<double, 3>& p, int decimals) {
    std::string text = "(";
    text += Fixed(p[0], decimals) + ", " + Fixed(p[1], decimals) + ", " + Fixed(p[2], decimals) + ")";
    return text;
}

PartAdvice Advise(const SceneObject& part, size_t object, double verticalBelowDeg) {
    PartAdvice advice;
    advice.object = object;
    advice.file = part.sourcePath;
    advice.placed = AnalysePart(part, verticalBelowDeg);
    advice.best = FindPullDirection(WorldTriangles(part), verticalBelowDeg);
    advice.rotation = TurnedRotation(part, advice.best.direction);
    advice.positionY = TurnedPositionY(part, advice.best);
    return advice;
}

Json AdviceJson(const PartAdvice& a) {
    Json undercuts = Json::array();
    for (const UndercutRegion& region : a.placed.undercuts)
        undercuts.push_back(
            {{"area", JsonNumber(region.area)},
             {"point", {JsonNumber(region.point[0]), JsonNumber(region.point[1]), JsonNumber(region.point[2])}}});
    const PartingLine& line = a.placed.partingLine;
    // No parting line has no heights.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::array<double, 3>& d = a.best.direction;
    return {{"object", a.object},
            {"file", a.file},
            {"undercutArea", JsonNumber(a.placed.undercutArea)},
            {"verticalArea", JsonNumber(a.placed.verticalArea)},
            {"undercuts", undercuts},
            {"partingLine",
             {{"minY", JsonNumber(line.found ? line.minY : none)},
              {"maxY", JsonNumber(line.found ? line.maxY : none)},
              {"flat", line.found && line.flat}}},
            {"best",
             {{"direction", {JsonNumber(d[0]), JsonNumber(d[1]), JsonNumber(d[2])}},
              {"undercutArea", JsonNumber(a.best.undercutArea)},
              {"yaw", JsonNumber(Shortest(a.rotation[0]))},
              {"pitch", JsonNumber(Shortest(a.rotation[1]))},
              {"roll", JsonNumber(Shortest(a.rotation[2]))},
              {"offsetY", JsonNumber(Shortest(a.positionY))}}}};
}

void WriteText(std::ostream& out, const PartAdvice& a) {
    const MouldabilityReport& r = a.placed;
    const size_t regions = r.undercuts.size();
    out << "Object " << a.object << ": " << a.file << "\n";
    out << "  Undercut area: " << Fixed(r.undercutArea, 2) << " mm\u00b2";
    if (regions > 0) out << " in " << regions << (regions == 1 ? " region" : " regions");
    out << "\n";
    for (const UndercutRegion& region : r.undercuts)
        out << "    " << Fixed(region.area, 2) << " mm\u00b2 at " << Point(region.point, 2) << "\n";
    out << "  Vertical area: " << Fixed(r.verticalArea, 2) << " mm\u00b2\n";
    const PartingLine& line = r.partingLine;
    if (!line.found) {
        out << "  Parting line: none found\n";
    } else if (line.flat) {
        out << "  Parting line: Y = " << Fixed(line.minY, 2) << " to " << Fixed(line.maxY, 2) << ", flat\n";
    } else {
        out << "  Parting line: not flat. " << SteppedPartingLineMessage(a.object, line) << "\n";
    }
    out << "  Best pull direction: " << Point(a.best.direction, 4) << ", undercut area "
        << Fixed(a.best.undercutArea, 2) << " mm\u00b2\n";
    out << "  To orient it: yaw " << Fixed(a.rotation[0], 2) << "\u00b0, pitch " << Fixed(a.rotation[1], 2)
        << "\u00b0, roll " << Fixed(a.rotation[2], 2) << "\u00b0, Y position " << Fixed(a.positionY, 2) << " mm\n";
    out << "  " << OrientMessage(a.best) << "\n";
}

// The parts to advise on: a model file as one part laid out as the file has it, or the
// project's parts as placed. False, with the error on `err`, when there are none.
bool LoadParts(const std::string& path, Scene& scene, BatchPrompts& prompts, std::ostream& err) {
    if (IsModelFile(path)) {
        scene.ImportModel(path);
        if (scene.parts.empty()) {
            err << "tavrel-batch: " << (prompts.LastMessage().empty() ? "cannot import " + path : prompts.LastMessage())
                << "\n";
            return false;
        }
        return true;
    }
    HeadlessProjectHost host;
    return LoadBatchProject(path, scene, host, prompts, err) && AllPartFilesFound(scene, err);
}

} // namespace

int RunAdvise(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    if (!std::filesystem::is_regular_file(options.project)) {
        err << "tavrel-batch: file not found: " << options.project << "\n";
        return kBatchUnusableInput;
    }
    BatchPrompts prompts(err);
    Scene scene(prompts, prompts.Uploader());
    if (!LoadParts(options.project, scene, prompts, err)) return kBatchUnusableInput;

    const double vertical = PreviewDraftSettings(options.failBelow, std::nullopt).failBelowDeg;
    std::vector<PartAdvice> advice;
    for (size_t n = 0; n < scene.parts.size(); ++n) {
        err << "Analysing object " << n + 1 << "...\n";
        try {
            advice.push_back(Advise(scene.parts[n], n + 1, vertical));
        } catch (const Standard_Failure& failure) {
            err << "tavrel-batch: object " << n + 1 << " could not be analysed: " << failure.GetMessageString() << "\n";
            return kBatchUnusableInput;
        } catch (const std::exception& failure) {
            err << "tavrel-batch: object " << n + 1 << " could not be analysed: " << failure.what() << "\n";
            return kBatchUnusableInput;
        }
    }

    if (options.json) {
        Json parts = Json::array();
        for (const PartAdvice& a : advice)
            parts.push_back(AdviceJson(a));
        out << JsonText(Json{{"parts", parts}}) << "\n";
    } else {
        for (size_t i = 0; i < advice.size(); ++i) {
            if (i > 0) out << "\n";
            WriteText(out, advice[i]);
        }
    }
    return kBatchWritten;
}

} // namespace tavrel
