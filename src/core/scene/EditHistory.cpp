#include "scene/EditHistory.h"

#include "scene/Scene.h"

#include <unordered_set>

namespace tavrel {

template <typename T> using SharedList = std::shared_ptr<const std::vector<T>>;

struct EditHistory::State {
    uint64_t id = 0;
    SharedList<SceneObject> fixtureHalves;
    SharedList<SceneObject> parts;
    std::vector<int32_t> selection;
    SharedList<std::pair<float, float>> mouldOutline;
    SharedList<InjectionPoint> injectionPoints;
    InjectionPoint activeInjectionPoint;
    bool hasActiveInjectionPoint = false;
    SprueRecord sprue;
    SharedList<RunnerPoint> runnerPoints;
    SharedList<GatePlacement> gates;
    SharedList<VentPlacement> vents;
    SharedList<EjectorPlacement> ejectors;
    std::shared_ptr<const DesignSettings> settings;
};

namespace {

bool Same(const SceneObject& a, const SceneObject& b) {
    return a.positions.SharesWith(b.positions) && a.indices.SharesWith(b.indices) && a.isPart == b.isPart &&
           a.sourcePath == b.sourcePath && a.shape.IsEqual(b.shape) && a.hasSolid == b.hasSolid && a.posX == b.posX &&
           a.posY == b.posY && a.posZ == b.posZ && a.yaw == b.yaw && a.pitch == b.pitch && a.roll == b.roll &&
           a.scale == b.scale && a.mirrorX == b.mirrorX && a.mirrorZ == b.mirrorZ && a.fileMissing == b.fileMissing;
}

bool Same(const SprueRecord& a, const SprueRecord& b) {
    return a.worldPos == b.worldPos && a.pathStart == b.pathStart && a.pathEnd == b.pathEnd &&
           a.partingPos == b.partingPos && a.hasSprue == b.hasSprue && a.hasPartingPoint == b.hasPartingPoint &&
           a.isDirectInjection == b.isDirectInjection && a.radius == b.radius && a.draftAngleDeg == b.draftAngleDeg &&
           a.coldSlugDepth == b.coldSlugDepth;
}

bool Same(const RunnerPoint& a, const RunnerPoint& b) { return a.pos == b.pos; }

bool Same(const GatePlacement& a, const GatePlacement& b) {
    return a.pos == b.pos && a.normal == b.normal && a.parentIndex == b.parentIndex && a.localPos == b.localPos &&
           a.localNormal == b.localNormal;
}

bool Same(const VentPlacement& a, const VentPlacement& b) {
    return a.pos == b.pos && a.normal == b.normal && a.channelStart == b.channelStart &&
           a.channelExit == b.channelExit && a.hasExit == b.hasExit && a.overrunStart == b.overrunStart &&
           a.overrunEnd == b.overrunEnd && a.footprint == b.footprint && a.hasFootprint == b.hasFootprint &&
           a.parentIndex == b.parentIndex && a.localPos == b.localPos && a.localNormal == b.localNormal &&
           a.width == b.width && a.length == b.length;
}

bool Same(const EjectorPlacement& a, const EjectorPlacement& b) { return a.pos == b.pos; }
bool Same(const InjectionPoint& a, const InjectionPoint& b) { return a == b; }
bool Same(const std::pair<float, float>& a, const std::pair<float, float>& b) { return a == b; }

bool Same(const DesignSettings& a, const DesignSettings& b) {
    return a.units == b.units && a.fieldTexts == b.fieldTexts && a.fixture == b.fixture && a.shrinkage == b.shrinkage &&
           a.coreSplit == b.coreSplit && a.material == b.material && a.printer == b.printer &&
           a.millingTool == b.millingTool;
}

template <typename T> bool SameList(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}

// Display handles and derived caches stay with the scene; a stored record carries none.
void Strip(SceneObject& o) {
    o.vertexArray = o.vertexBuffer = o.indexBuffer = o.indexCount = 0;
    o.cutShape.Nullify();
    o.hasCutShape = false;
}
void Strip(SprueRecord& s) { s.bodyMesh = s.coldSlugMesh = GpuMesh{}; }
void Strip(RunnerPoint& r) { r.bodyMesh = r.coldPlugMesh = GpuMesh{}; }
void Strip(GatePlacement& g) { g.gateMesh = g.subRunnerMesh = GpuMesh{}; }
void Strip(VentPlacement& v) { v.ventMesh = GpuMesh{}; }
void Strip(EjectorPlacement& e) { e.pinMesh = GpuMesh{}; }
void Strip(InjectionPoint&) {}
void Strip(std::pair<float, float>&) {}

// The previous state's list when nothing in it changed, otherwise a stripped copy.
template <typename T> SharedList<T> Keep(const std::vector<T>& now, const SharedList<T>& before) {
    if (before && SameList(now, *before)) return before;
    auto copy = std::make_shared<std::vector<T>>(now);
    for (T& item : *copy)
        Strip(item);
    return copy;
}

template <typename T> size_t ListBytes(const SharedList<T>& list, std::unordered_set<const void*>& counted) {
    if (!list || !counted.insert(list.get()).second) return 0;
    return sizeof(std::vector<T>) + list->capacity() * sizeof(T);
}

size_t ObjectBytes(const SharedList<SceneObject>& list, std::unordered_set<const void*>& counted,
                   const std::unordered_set<const void*>& inScene) {
    if (!list || counted.count(list.get())) return 0;
    size_t bytes = ListBytes(list, counted);
    for (const SceneObject& o : *list) {
        bytes += o.sourcePath.capacity() + o.findings.repairs.capacity();
        for (const std::string& warning : o.findings.warnings)
            bytes += sizeof(std::string) + warning.capacity();
        for (const void* geometry : {o.positions.Identity(), o.indices.Identity(), o.triangleNeighbours.Identity()}) {
            if (geometry && !inScene.count(geometry) && counted.insert(geometry).second) {
                bytes += geometry == o.positions.Identity() ? o.positions.Bytes()
                         : geometry == o.indices.Identity() ? o.indices.Bytes()
                                                            : o.triangleNeighbours.Bytes();
            }
        }
    }
    return bytes;
}

} // namespace

EditHistory::EditHistory(size_t depth) : depth(depth) {}

EditHistory::~EditHistory() = default;

std::shared_ptr<const EditHistory::State> EditHistory::Capture(const Scene& scene,
                                                               const DesignSettings& settings) const {
    static const State none;
    const State& before = current ? *current : none;
    auto state = std::make_shared<State>();
    state->fixtureHalves = Keep(scene.fixtureHalves, before.fixtureHalves);
    state->parts = Keep(scene.parts, before.parts);
    state->selection = scene.selection;
    state->mouldOutline = Keep(scene.mouldOutline, before.mouldOutline);
    state->injectionPoints = Keep(scene.injectionPoints, before.injectionPoints);
    state->activeInjectionPoint = scene.activeInjectionPoint;
    state->hasActiveInjectionPoint = scene.hasActiveInjectionPoint;
    state->sprue = scene.sprue;
    Strip(state->sprue);
    state->runnerPoints = Keep(scene.runnerPoints, before.runnerPoints);
    state->gates = Keep(scene.gates, before.gates);
    state->vents = Keep(scene.vents, before.vents);
    state->ejectors = Keep(scene.ejectors, before.ejectors);
    state->settings = before.settings && Same(settings, *before.settings)
                          ? before.settings
                          : std::make_shared<const DesignSettings>(settings);
    return state;
}

void EditHistory::Reset(const Scene& scene, const DesignSettings& settings) {
    undoSteps.clear();
    redoSteps.clear();
    current.reset();
    auto state = std::const_pointer_cast<State>(Capture(scene, settings));
    state->id = nextId++;
    current = state;
    currentId = savedId = state->id;
    lastWasCommit = false;
    ++revision;
}

void EditHistory::Commit(const std::string& step, const Scene& scene, const DesignSettings& settings,
                         const std::string& mergeKey) {
    if (!current) {
        Reset(scene, settings);
        return;
    }
    auto state = std::const_pointer_cast<State>(Capture(scene, settings));
    const State& before = *current;
    const bool unchanged =
        state->fixtureHalves == before.fixtureHalves && state->parts == before.parts &&
        state->mouldOutline == before.mouldOutline && state->injectionPoints == before.injectionPoints &&
        Same(state->activeInjectionPoint, before.activeInjectionPoint) &&
        state->hasActiveInjectionPoint == before.hasActiveInjectionPoint && Same(state->sprue, before.sprue) &&
        state->runnerPoints == before.runnerPoints && state->gates == before.gates && state->vents == before.vents &&
        state->ejectors == before.ejectors && state->settings == before.settings;
    if (unchanged) return;
    state->id = nextId++;
    const bool merge = !mergeKey.empty() && redoSteps.empty() && !undoSteps.empty() &&
                       undoSteps.back().mergeKey == mergeKey && undoSteps.back().state && lastWasCommit;
    if (!merge) {
        undoSteps.push_back(Step{step, mergeKey, current});
        if (undoSteps.size() > depth) undoSteps.pop_front();
    }
    redoSteps.clear();
    current = state;
    currentId = state->id;
    lastWasCommit = true;
    ++revision;
}

void EditHistory::Apply(const State& state, Scene& scene, DesignSettings& settings) {
    SceneRecords records;
    records.fixtureHalves = *state.fixtureHalves;
    records.parts = *state.parts;
    records.selection = state.selection;
    records.mouldOutline = *state.mouldOutline;
    records.injectionPoints = *state.injectionPoints;
    records.activeInjectionPoint = state.activeInjectionPoint;
    records.hasActiveInjectionPoint = state.hasActiveInjectionPoint;
    records.sprue = state.sprue;
    records.runnerPoints = *state.runnerPoints;
    records.gates = *state.gates;
    records.vents = *state.vents;
    records.ejectors = *state.ejectors;
    settings = *state.settings;
    if (applySettings) applySettings(settings);
    scene.RestoreRecords(std::move(records));
    currentId = state.id;
    lastWasCommit = false;
    ++revision;
}

bool EditHistory::Undo(Scene& scene, DesignSettings& settings) {
    if (undoSteps.empty()) return false;
    Step step = std::move(undoSteps.back());
    undoSteps.pop_back();
    redoSteps.push_front(Step{step.name, step.mergeKey, current});
    current = step.state;
    Apply(*current, scene, settings);
    return true;
}

bool EditHistory::Redo(Scene& scene, DesignSettings& settings) {
    if (redoSteps.empty()) return false;
    Step step = std::move(redoSteps.front());
    redoSteps.pop_front();
    undoSteps.push_back(Step{step.name, step.mergeKey, current});
    current = step.state;
    Apply(*current, scene, settings);
    return true;
}

std::string EditHistory::UndoName() const { return undoSteps.empty() ? std::string() : undoSteps.back().name; }

std::string EditHistory::RedoName() const { return redoSteps.empty() ? std::string() : redoSteps.front().name; }

size_t EditHistory::HeldBytes(const Scene& scene) const {
    std::unordered_set<const void*> inScene;
    for (const auto* list : {&scene.parts, &scene.fixtureHalves}) {
        for (const SceneObject& o : *list) {
            inScene.insert(o.positions.Identity());
            inScene.insert(o.indices.Identity());
            inScene.insert(o.triangleNeighbours.Identity());
        }
    }
    std::unordered_set<const void*> counted;
    size_t bytes = 0;
    auto add = [&](const std::shared_ptr<const State>& state) {
        if (!state || !counted.insert(state.get()).second) return;
        bytes += sizeof(State) + state->selection.capacity() * sizeof(int32_t) +
                 state->activeInjectionPoint.label.capacity();
        bytes += ObjectBytes(state->fixtureHalves, counted, inScene) + ObjectBytes(state->parts, counted, inScene);
        bytes += ListBytes(state->mouldOutline, counted) + ListBytes(state->injectionPoints, counted);
        bytes += ListBytes(state->runnerPoints, counted) + ListBytes(state->gates, counted);
        bytes += ListBytes(state->vents, counted) + ListBytes(state->ejectors, counted);
        if (state->settings && counted.insert(state->settings.get()).second) {
            bytes += sizeof(DesignSettings);
            for (const std::string& text : state->settings->fieldTexts)
                bytes += sizeof(std::string) + text.capacity();
        }
    };
    for (const Step& step : undoSteps)
        add(step.state);
    for (const Step& step : redoSteps)
        add(step.state);
    add(current);
    return bytes;
}

} // namespace tavrel
