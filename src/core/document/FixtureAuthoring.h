#pragma once

#include "document/FixtureDefinition.h"
#include "document/SceneTypes.h"
#include "document/UserPrompts.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The six feature-default records of a fixture, as the fixture editor offers them.
enum class DefaultsRecord { Sprue, Runner, Gate, SubRunner, Vent, Ejector };

enum class ValueKind { Length, Angle };

struct DefaultsValueSpec {
    const char* caption;
    const char* defaultText; // always metric
    ValueKind kind;
};

// One choice with its value rows; the values are in the record's field order.
struct DefaultsPartSpec {
    DefaultsRecord record;
    const char* typeCaption;
    const char* typeItem;
    std::vector<DefaultsValueSpec> values;
};

struct DefaultsCardSpec {
    const char* title;
    std::vector<DefaultsPartSpec> parts;
};

inline constexpr const char* kNoOverride = "No Override";

// Sprues, Runners, Gates (gate and sub-runner), Vents, Ejectors.
const std::vector<DefaultsCardSpec>& FixtureDefaultsCards();

// What one card part holds at save time: the chosen type item and each value field's
// number (nothing when its text does not convert), in display units.
struct DefaultsEntry {
    DefaultsRecord record;
    std::string type;
    std::vector<std::optional<double>> values;
};

// Sets the record's type (when not empty) and every converted value; lengths are taken
// from display units to millimetres, angles are kept.
void ApplyDefaultsEntry(FixtureDefinition& definition, const DefaultsEntry& entry, UnitSystem units);

// A length field's text after the unit toggle switched to `to`: "%.2f" of the value in
// millimetres, or "%.4f" of the value in inches.
std::string ConvertLengthText(double value, UnitSystem to);

inline const char* UnitLabel(UnitSystem units) { return units == UnitSystem::Imperial ? "in" : "mm"; }

inline constexpr const char* kSaveFixtureCaption = "Generate Fixture";

struct SaveRefusal {
    std::string text;
    MessageStyle style;
};

// The checks before a fixture is saved, in their order; nothing when saving may go on.
std::optional<SaveRefusal> CheckFixtureSave(const std::string& halfAPath, const std::string& halfBPath, bool hasCanvas,
                                            bool bothHalvesLoaded, size_t injectionPointCount);

// The name as typed plus ".fixture", or "NewFixture.fixture" for an empty name.
std::string ProposedFixtureFileName(const std::string& fixtureName);

// The half's placement as the fixture file stores it.
HalfTransform HalfTransformOf(const SceneObject& half);

// A point as the editor stores it: the type follows y.
InjectionPoint MakeInjectionPoint(const std::string& label, float x, float y, float z);

// The row texts of the injection point list: the label or "(unnamed)", and the
// coordinates "(x, y, z) mm" with one decimal.
std::string InjectionPointTitle(const InjectionPoint& point);
std::string InjectionPointCoordinates(const InjectionPoint& point);

} // namespace tavrel
