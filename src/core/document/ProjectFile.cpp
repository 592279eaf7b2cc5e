#include "document/ProjectFile.h"

#include "document/IniText.h"
#include "document/PathRules.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"
#include "document/ValueChecks.h"

#include <array>
#include <optional>
#include <utility>

namespace tavrel {
namespace {

// Parameter lines in file order; the key is the text before the first space.
constexpr std::array<std::pair<const char*, ParameterId>, kParameterCount> kParameterLines{{
    {"ventWidth        = ", ParameterId::VentWidth},
    {"ventLength       = ", ParameterId::VentLength},
    {"ventOverrunStart = ", ParameterId::VentOverrunStart},
    {"ventOverrunEnd   = ", ParameterId::VentOverrunEnd},
    {"sprueDiameter    = ", ParameterId::SprueDiameter},
    {"sprueDraftAngle  = ", ParameterId::SprueDraftAngle},
    {"sprueColdSlugDepth = ", ParameterId::SprueColdSlugDepth},
    {"sprueLength      = ", ParameterId::SprueLength},
    {"runnerDiameter   = ", ParameterId::RunnerDiameter},
    {"runnerColdPlugDist = ", ParameterId::RunnerColdPlugDist},
    {"gateDiameter     = ", ParameterId::GateDiameter},
    {"gateDraftAngle   = ", ParameterId::GateDraftAngle},
    {"gateOverrun      = ", ParameterId::GateOverrun},
    {"subRunnerDiameter = ", ParameterId::SubRunnerDiameter},
    {"ejectorDiameter   = ", ParameterId::EjectorDiameter},
    {"ejectorLength     = ", ParameterId::EjectorLength},
}};

std::string_view KeyOf(std::string_view line) { return line.substr(0, line.find(' ')); }

const char* BoolWord(bool value) { return value ? "true" : "false"; }

bool ParseBool(std::string_view value) { return value == "true" || value == "1" || value == "yes"; }

class Writer {
public:
    std::string text;

    void Line(std::string_view prefix, std::string_view value) { text.append(prefix).append(value).push_back('\n'); }
    void Number(std::string_view prefix, float value) { Line(prefix, FormatFloat(value)); }
    void Point(std::string_view prefixX, std::string_view prefixY, std::string_view prefixZ, const glm::vec3& p) {
        Number(prefixX, p.x);
        Number(prefixY, p.y);
        Number(prefixZ, p.z);
    }
    void Section(const std::string& header) { text += "\n[" + header + "]\n"; }
    void Placement(const PlacementEntry& e) {
        Point("posX    = ", "posY    = ", "posZ    = ", e.pos);
        Point("normalX = ", "normalY = ", "normalZ = ", e.normal);
        Line("parentIndex  = ", std::to_string(e.parentIndex));
        Point("localPosX    = ", "localPosY    = ", "localPosZ    = ", e.localPos);
        Point("localNormalX = ", "localNormalY = ", "localNormalZ = ", e.localNormal);
    }
};

std::string ProjectText(const ProjectData& d, const std::filesystem::path& base) {
    Writer w;
    w.text = "[project]\nversion = 2\n";
    if (!d.fixture.empty()) w.Line("fixture = ", RelativeProjectPath(d.fixture, base));
    if (d.meshQuality) w.Line("meshImportQuality = ", std::to_string(*d.meshQuality));

    w.Section("parameters");
    for (const auto& [prefix, id] : kParameterLines)
        w.Number(prefix, ParameterValue(d.parameters, id));
    // Written only when set, so a project without an allowance reads the same everywhere.
    const Shrinkage& shrinkage = d.parameters.shrinkage;
    if (shrinkage.uniform != 0.0f || shrinkage.perAxis) w.Number("shrinkage        = ", shrinkage.uniform);
    w.Line("coreSplit        = ", d.parameters.coreSplit ? "true" : "false");
    if (!d.parameters.material.empty()) w.Line("material         = ", d.parameters.material);
    // Written only when set, so a project that is not printed reads the same everywhere.
    const PrinterCompensation& printer = d.parameters.printer;
    if (printer.xy != 0.0f) w.Number("printerCompensationXy = ", printer.xy);
    if (printer.z != 0.0f) w.Number("printerCompensationZ  = ", printer.z);
    // The milling tool too, so a project that keeps the default tool reads the same everywhere.
    const MillingTool& tool = d.parameters.millingTool;
    if (tool.radius != MillingTool{}.radius) w.Number("toolRadius       = ", tool.radius);
    if (tool.fluteLength != MillingTool{}.fluteLength) w.Number("fluteLength      = ", tool.fluteLength);
    if (tool.shape != MillingTool{}.shape) w.Line("endMill          = ", EndMillWord(tool.shape));
    if (shrinkage.perAxis) {
        w.Number("shrinkageX       = ", shrinkage.x);
        w.Number("shrinkageY       = ", shrinkage.y);
        w.Number("shrinkageZ       = ", shrinkage.z);
    }

    for (size_t i = 0; i < d.objects.size(); ++i) {
        const ProjectObjectEntry& o = d.objects[i];
        w.Section("object." + std::to_string(i));
        w.Line("path  = ", RelativeProjectPath(o.path, base));
        w.Number("posX  = ", o.posX);
        w.Number("posY  = ", o.posY);
        w.Number("posZ  = ", o.posZ);
        w.Number("yaw   = ", o.yaw);
        w.Number("pitch = ", o.pitch);
        w.Number("roll  = ", o.roll);
        w.Number("scale = ", o.scale);
        w.Line("mirrorX = ", BoolWord(o.mirrorX));
        w.Line("mirrorZ = ", BoolWord(o.mirrorZ));
    }

    if (d.hasSprue) {
        w.Section("sprue");
        w.Point("worldPosX     = ", "worldPosY     = ", "worldPosZ     = ", d.worldPos);
        w.Point("pathStartX    = ", "pathStartY    = ", "pathStartZ    = ", d.pathStart);
        w.Point("pathEndX      = ", "pathEndY      = ", "pathEndZ      = ", d.pathEnd);
        w.Point("partingPosX   = ", "partingPosY   = ", "partingPosZ   = ", d.partingPos);
        w.Line("hasPartingPoint   = ", BoolWord(d.hasPartingPoint));
        w.Line("isDirectInjection = ", BoolWord(d.isDirectInjection));
        w.Number("radius        = ", d.radius);
        w.Number("draftAngleDeg = ", d.draftAngleDeg);
        w.Number("coldSlugDepth = ", d.coldSlugDepth);
        w.Line("ipLabel = ", d.ipLabel);
        w.Line("ipType  = ", d.ipType == InjectionType::Axial ? "axial" : "radial");
        w.Number("ipX     = ", d.ipX);
        w.Number("ipY     = ", d.ipY);
        w.Number("ipZ     = ", d.ipZ);
    }

    for (size_t i = 0; i < d.runnerPoints.size(); ++i) {
        w.Section("runner." + std::to_string(i));
        w.Point("pointX = ", "pointY = ", "pointZ = ", d.runnerPoints[i]);
    }
    for (size_t i = 0; i < d.gates.size(); ++i) {
        w.Section("gate." + std::to_string(i));
        w.Placement(d.gates[i]);
    }
    for (size_t i = 0; i < d.vents.size(); ++i) {
        w.Section("vent." + std::to_string(i));
        w.Placement(d.vents[i]);
    }
    for (size_t i = 0; i < d.ejectors.size(); ++i) {
        w.Section("ejector." + std::to_string(i));
        w.Point("posX = ", "posY = ", "posZ = ", d.ejectors[i]);
    }
    return std::move(w.text);
}

class ProjectReader {
public:
    ProjectReader(ProjectData& data, const std::string& path)
        : d(data), base(BaseFolderOf(path)), checks(path, data.warnings) {}

    void Header(std::string_view name) {
        Flush();
        sectionName = name;
        section = SectionNamed(name);
        switch (section) {
        case Section::Sprue: d.hasSprue = true; break;
        case Section::Object: object.emplace(); break;
        case Section::Runner: runner.emplace(0.0f); break;
        case Section::Gate: gate.emplace(); break;
        case Section::Vent: vent.emplace(); break;
        case Section::Ejector: ejector.emplace(0.0f); break;
        default: break;
        }
    }

    void Entry(std::string_view key, std::string_view value) {
        switch (section) {
        case Section::Project:
            if (key == "version") {
                d.version = ParseLeadingInt(value).value_or(1);
                hasVersion = true;
            }
            if (key == "fixture") d.fixture = ResolveProjectPath(std::string(value), base);
            if (key == "meshImportQuality") {
                const std::optional<int32_t> level = ParseLeadingInt(value);
                if (level && *level >= 0 && *level <= 3) d.meshQuality = level;
            }
            break;
        case Section::Parameters:
            for (const auto& [prefix, id] : kParameterLines) {
                if (key != KeyOf(prefix)) continue;
                float& field = ParameterRef(d.parameters, id);
                field = FloatOr(key, value, field);
            }
            ShrinkageEntry(key, value);
            if (key == "coreSplit") d.parameters.coreSplit = ParseBool(value);
            if (key == "material") d.parameters.material = std::string(value);
            if (key == "printerCompensationXy" || key == "printerCompensationZ") PrinterEntry(key, value);
            if (key == "toolRadius" || key == "fluteLength" || key == "endMill") MillingToolEntry(key, value);
            break;
        case Section::Sprue: SprueEntry(key, value); break;
        case Section::Object: ObjectEntry(key, value); break;
        case Section::Runner: SetAxis(key, "point", value, *runner); break;
        case Section::Gate: PlacementField(*gate, key, value); break;
        case Section::Vent: PlacementField(*vent, key, value); break;
        case Section::Ejector: SetAxis(key, "pos", value, *ejector); break;
        case Section::None:
        case Section::Ignored: break;
        }
    }

    // Any per-axis value makes the allowance per axis.
    void ShrinkageEntry(std::string_view key, std::string_view value) {
        Shrinkage& shrinkage = d.parameters.shrinkage;
        const float percent = ClampShrinkagePercent(ParseLeadingDouble(value));
        if (key == "shrinkage") shrinkage.uniform = percent;
        float* axis = key == "shrinkageX"   ? &shrinkage.x
                      : key == "shrinkageY" ? &shrinkage.y
                      : key == "shrinkageZ" ? &shrinkage.z
                                            : nullptr;
        if (!axis) return;
        *axis = percent;
        shrinkage.perAxis = true;
    }

    // Held to the range the card allows; a value that is no number counts as none.
    void PrinterEntry(std::string_view key, std::string_view value) {
        const float percent = ClampPrinterCompensationPercent(checks.Double(sectionName, key, value));
        (key == "printerCompensationXy" ? d.parameters.printer.xy : d.parameters.printer.z) = percent;
    }

    // A value out of the tool's range keeps the default, with a warning; so does an end mill
    // other than flat or ball, silently.
    void MillingToolEntry(std::string_view key, std::string_view value) {
        MillingTool& tool = d.parameters.millingTool;
        if (key == "endMill") {
            tool.shape = ParseEndMill(TrimBlanks(value)).value_or(tool.shape);
        } else if (key == "toolRadius") {
            if (const auto mm = checks.InRange(sectionName, key, value, ToolRadiusInRange, "from 0 to 25 mm"))
                tool.radius = static_cast<float>(*mm);
        } else if (const auto mm =
                       checks.InRange(sectionName, key, value, FluteLengthInRange, "above 0 and up to 500 mm")) {
            tool.fluteLength = static_cast<float>(*mm);
        }
    }

    // A project file names its version in its [project] section; nothing else is one.
    bool hasVersion = false;

    void Flush() {
        if (object) d.objects.push_back(std::move(*object));
        if (runner) d.runnerPoints.push_back(*runner);
        if (gate) d.gates.push_back(*gate);
        if (vent) d.vents.push_back(*vent);
        if (ejector) d.ejectors.push_back(*ejector);
        object.reset();
        runner.reset();
        gate.reset();
        vent.reset();
        ejector.reset();
    }

private:
    enum class Section { None, Project, Parameters, Sprue, Object, Runner, Gate, Vent, Ejector, Ignored };

    static Section SectionNamed(std::string_view name) {
        if (name == "project") return Section::Project;
        if (name == "parameters") return Section::Parameters;
        if (name == "sprue") return Section::Sprue;
        if (name.starts_with("object.")) return Section::Object;
        if (name.starts_with("runner.")) return Section::Runner;
        if (name.starts_with("gate.")) return Section::Gate;
        if (name.starts_with("vent.")) return Section::Vent;
        if (name.starts_with("ejector.")) return Section::Ejector;
        return Section::Ignored;
    }

    // A number of the current section: no number, nan and inf give the field's default.
    float FloatOr(std::string_view key, std::string_view value, float fallback) {
        return checks.Float(sectionName, key, value).value_or(fallback);
    }

    // Sets one coordinate of a point whose keys are a common stem plus X, Y or Z.
    bool SetAxis(std::string_view key, std::string_view stem, std::string_view value, glm::vec3& p,
                 float fallback = 0.0f) {
        if (key.size() != stem.size() + 1 || !key.starts_with(stem)) return false;
        const char axis = key.back();
        if (axis != 'X' && axis != 'Y' && axis != 'Z') return false;
        p[axis - 'X'] = FloatOr(key, value, fallback);
        return true;
    }

    void PlacementField(PlacementEntry& e, std::string_view key, std::string_view value) {
        if (key == "parentIndex") {
            e.parentIndex = ParseLeadingInt(value).value_or(-1);
        } else if (key == "normalY") {
            e.normal.y = FloatOr(key, value, 1.0f);
        } else if (key == "localNormalZ") {
            e.localNormal.z = FloatOr(key, value, 1.0f);
        } else {
            const std::pair<std::string_view, glm::vec3*> points[] = {
                {"pos", &e.pos}, {"normal", &e.normal}, {"localPos", &e.localPos}, {"localNormal", &e.localNormal}};
            for (const auto& [stem, point] : points) {
                if (SetAxis(key, stem, value, *point)) return;
            }
        }
    }

    void SprueEntry(std::string_view key, std::string_view value) {
        if (SetAxis(key, "worldPos", value, d.worldPos) || SetAxis(key, "pathStart", value, d.pathStart) ||
            SetAxis(key, "pathEnd", value, d.pathEnd) || SetAxis(key, "partingPos", value, d.partingPos))
            return;
        if (key == "hasPartingPoint")
            d.hasPartingPoint = ParseBool(value);
        else if (key == "isDirectInjection")
            d.isDirectInjection = ParseBool(value);
        else if (key == "radius")
            d.radius = FloatOr(key, value, 2.5f);
        else if (key == "draftAngleDeg")
            d.draftAngleDeg = FloatOr(key, value, 1.0f);
        else if (key == "coldSlugDepth")
            d.coldSlugDepth = FloatOr(key, value, 5.0f);
        else if (key == "ipLabel")
            d.ipLabel = std::string(value);
        else if (key == "ipType")
            d.ipType = value == "axial" ? InjectionType::Axial : InjectionType::Radial;
        else if (key == "ipX")
            d.ipX = FloatOr(key, value, 0.0f);
        else if (key == "ipY")
            d.ipY = FloatOr(key, value, 0.0f);
        else if (key == "ipZ")
            d.ipZ = FloatOr(key, value, 0.0f);
    }

    void ObjectEntry(std::string_view key, std::string_view value) {
        ProjectObjectEntry& o = *object;
        if (key == "path")
            o.path = ResolveProjectPath(std::string(value), base);
        else if (key == "posX")
            o.posX = FloatOr(key, value, 0.0f);
        else if (key == "posY")
            o.posY = FloatOr(key, value, 0.0f);
        else if (key == "posZ")
            o.posZ = FloatOr(key, value, 0.0f);
        else if (key == "yaw")
            o.yaw = FloatOr(key, value, 0.0f);
        else if (key == "pitch")
            o.pitch = FloatOr(key, value, 0.0f);
        else if (key == "roll")
            o.roll = FloatOr(key, value, 0.0f);
        else if (key == "scale")
            o.scale = checks.FloatScale(sectionName, key, value).value_or(1.0f);
        else if (key == "mirrorX")
            o.mirrorX = ParseBool(value);
        else if (key == "mirrorZ")
            o.mirrorZ = ParseBool(value);
    }

    ProjectData& d;
    std::filesystem::path base;
    ValueChecks checks;
    std::string sectionName;
    Section section = Section::None;
    std::optional<ProjectObjectEntry> object;
    std::optional<glm::vec3> runner;
    std::optional<PlacementEntry> gate;
    std::optional<PlacementEntry> vent;
    std::optional<glm::vec3> ejector;
};

} // namespace

std::string RelativeProjectPath(const std::string& path, const std::filesystem::path& baseFolder) {
    return RelativePathTo(path, baseFolder);
}

std::string ResolveProjectPath(const std::string& text, const std::filesystem::path& baseFolder) {
    const std::string resolved = ResolvePathIn(text, baseFolder);
    if (resolved != text || text.empty() || std::filesystem::path(text).is_absolute()) return resolved;
    // A missing file is still the project folder's, never one of that name in the working folder.
    std::error_code ec;
    const std::filesystem::path inFolder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(baseFolder / text, ec), ec);
    return ec ? text : inFolder.string();
}

std::string ProjectFileText(const std::string& path, const ProjectData& data) {
    return ProjectText(data, BaseFolderOf(path));
}

bool WriteProjectFile(const std::string& path, const ProjectData& data, std::string& error) {
    if (!WriteTextFileAtomically(path, ProjectFileText(path, data))) {
        error = "Could not write file: " + path;
        return false;
    }
    return true;
}

bool ReadProjectFile(const std::string& path, ProjectData& data, std::string& error) {
    data = ProjectData{};
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "Could not open file: " + path;
        return false;
    }
    ProjectReader reader(data, path);
    WalkIniText(text, {[&](std::string_view name) { reader.Header(name); },
                       [&](std::string_view key, std::string_view value) { reader.Entry(key, value); }});
    reader.Flush();
    if (!reader.hasVersion) {
        data = ProjectData{};
        error = "Not a Tavrel project: " + path;
        return false;
    }
    if (data.hasSprue) data.ipType = InjectionTypeForY(data.ipY);
    return true;
}

} // namespace tavrel
