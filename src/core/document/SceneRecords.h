#pragma once

#include "document/FixtureDefinition.h"
#include "document/MillingTool.h"
#include "document/PrinterCompensation.h"
#include "document/SceneTypes.h"
#include "document/Shrinkage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// The scene's document lists as one value: what an undo step puts back. Display handles
// in it mean nothing; the scene that takes it rebuilds or keeps its own.
struct SceneRecords {
    std::vector<SceneObject> fixtureHalves;
    std::vector<SceneObject> parts;
    std::vector<int32_t> selection;
    std::vector<std::pair<float, float>> mouldOutline;
    std::vector<InjectionPoint> injectionPoints;
    InjectionPoint activeInjectionPoint;
    bool hasActiveInjectionPoint = false;
    SprueRecord sprue;
    std::vector<RunnerPoint> runnerPoints;
    std::vector<GatePlacement> gates;
    std::vector<VentPlacement> vents;
    std::vector<EjectorPlacement> ejectors;
};

// What a design holds outside the scene: the fixture in use, the dimension fields as typed,
// the unit system they are shown in, the shrinkage allowance and the printer compensation.
struct DesignSettings {
    FixtureDefinition fixture;
    std::vector<std::string> fieldTexts;
    UnitSystem units = UnitSystem::Metric;
    Shrinkage shrinkage;
    bool coreSplit = true;
    std::string material; // the design's plastic
    PrinterCompensation printer;
    MillingTool millingTool; // the end mill the millability check judges the halves for
};

} // namespace tavrel
