/*
 * Checks that project and fixture readers survive numbers they cannot use: the file still loads,
 * the field keeps its default or earlier good value, and a warning names the entry. Two tables
 * drive this, one for each reader. Every row holds a piece of file text, a function that fetches
 * the affected field, the expected value and the expected warning. Each loop writes the row to a
 * temporary file, reads it into a fresh record and compares field and warnings. The last test
 * covers how the collected warnings reach the user through a prompt.
 */
#include "support/RecordingSeams.h"
#include "support/TestFiles.h"

#include "document/FixtureFile.h"
#include "document/ProjectFile.h"
#include "document/ValueChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using test::RecordingPrompts;
using test::TempFolder;
using test::WriteFile;

// Both endings are compared letter by letter with the reader's output, so a change of wording
// there has to be made here too.
const char* const kNotFinite = " is not a finite number and was ignored.";
const char* const kNotAboveZero = " is not above zero; 1 is used.";

// One entry of a file, the field it lands in, and what the reader makes of it. The
// warning is the text after "<file>: "; empty when the reader says nothing.
template <typename Record> struct NumberCase {
    std::string text;
    // Returning double lets one loop check fields of different types. Widening a float to double
    // is exact, so plain equality works.
    std::function<double(const Record&)> field;
    // For a float field this has to be the rounded float value: 0.001f and not 0.001, which differ
    // once widened to double.
    double expected;
    std::string warning;
};

using ProjectCase = NumberCase<ProjectData>;
using FixtureCase = NumberCase<FixtureDefinition>;

TEST(UnusableNumbers, ProjectReaderRefusesThemWithAWarning) {
    // Nonzero expectations show that a default survives, such as 1 for scale or 2.5 for the sprue
    // radius. The ventWidth row sets 3 first, so a refused second entry must leave the earlier
    // value and not restore the default. [object.3] is the only object in its file and lands at
    // index 0, yet the warning keeps the number 3. The ipY row looks at ipType, which must remain
    // 0 when the coordinate is refused. 1e99 does not fit a float: posY stays 0, and this time
    // without a warning.
    const std::vector<ProjectCase> cases = {
        {"[object.0]\nposX = nan\n", [](const ProjectData& d) { return d.objects.at(0).posX; }, 0.0,
         "[object.0] posX = nan" + std::string(kNotFinite)},
        {"[object.0]\nyaw = inf\n", [](const ProjectData& d) { return d.objects.at(0).yaw; }, 0.0,
         "[object.0] yaw = inf" + std::string(kNotFinite)},
        {"[object.3]\nroll = -INFINITY\n", [](const ProjectData& d) { return d.objects.at(0).roll; }, 0.0,
         "[object.3] roll = -INFINITY" + std::string(kNotFinite)},
        {"[object.0]\nscale = nan\n", [](const ProjectData& d) { return d.objects.at(0).scale; }, 1.0,
         "[object.0] scale = nan" + std::string(kNotFinite)},
        {"[object.0]\nscale = 0\n", [](const ProjectData& d) { return d.objects.at(0).scale; }, 1.0,
         "[object.0] scale = 0" + std::string(kNotAboveZero)},
        {"[object.0]\nscale = -2.5\n", [](const ProjectData& d) { return d.objects.at(0).scale; }, 1.0,
         "[object.0] scale = -2.5" + std::string(kNotAboveZero)},
        {"[object.0]\nscale = 0.001\n", [](const ProjectData& d) { return d.objects.at(0).scale; }, 0.001f, ""},
        {"[object.0]\nposY = 1e99\n", [](const ProjectData& d) { return d.objects.at(0).posY; }, 0.0, ""},
        {"[gate.0]\nnormalY = nan\n", [](const ProjectData& d) { return d.gates.at(0).normal.y; }, 1.0,
         "[gate.0] normalY = nan" + std::string(kNotFinite)},
        {"[gate.0]\nposZ = inf\n", [](const ProjectData& d) { return d.gates.at(0).pos.z; }, 0.0,
         "[gate.0] posZ = inf" + std::string(kNotFinite)},
        {"[vent.0]\nlocalNormalZ = -inf\n", [](const ProjectData& d) { return d.vents.at(0).localNormal.z; }, 1.0,
         "[vent.0] localNormalZ = -inf" + std::string(kNotFinite)},
        {"[vent.0]\nlocalPosX = nan\n", [](const ProjectData& d) { return d.vents.at(0).localPos.x; }, 0.0,
         "[vent.0] localPosX = nan" + std::string(kNotFinite)},
        {"[runner.0]\npointX = inf\n", [](const ProjectData& d) { return d.runnerPoints.at(0).x; }, 0.0,
         "[runner.0] pointX = inf" + std::string(kNotFinite)},
        {"[ejector.0]\nposZ = nan\n", [](const ProjectData& d) { return d.ejectors.at(0).z; }, 0.0,
         "[ejector.0] posZ = nan" + std::string(kNotFinite)},
        {"[sprue]\nradius = nan\n", [](const ProjectData& d) { return d.radius; }, 2.5,
         "[sprue] radius = nan" + std::string(kNotFinite)},
        {"[sprue]\nworldPosY = inf\n", [](const ProjectData& d) { return d.worldPos.y; }, 0.0,
         "[sprue] worldPosY = inf" + std::string(kNotFinite)},
        {"[sprue]\nipY = nan\n", [](const ProjectData& d) { return int(d.ipType); }, 0.0,
         "[sprue] ipY = nan" + std::string(kNotFinite)},
        {"[parameters]\nventWidth = 3\nventWidth = nan\n", [](const ProjectData& d) { return d.parameters.ventWidth; },
         3.0, "[parameters] ventWidth = nan" + std::string(kNotFinite)},
        {"[parameters]\nventLength = inf\n", [](const ProjectData& d) { return d.parameters.ventLength; },
         MouldParameters{}.ventLength, "[parameters] ventLength = inf" + std::string(kNotFinite)},
    };
    TempFolder folder;
    const std::string path = folder.File("design.tvp");
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The header is the same for every row; the row brings its own section line, so it can
        // simply be appended.
        WriteFile(path, "[project]\nversion = 2\n" + c.text);
        // A new record for each row, so that neither values nor warnings of the row before can
        // make this one pass.
        ProjectData d;
        std::string error;
        // An unusable number is not a read failure: the call must still return true.
        ASSERT_TRUE(ReadProjectFile(path, d, error));
        EXPECT_EQ(c.field(d), c.expected);
        // Comparing the whole list also catches a duplicate or additional warning, and any warning
        // at all for rows where none is expected. The path comes first, exactly as it was passed
        // to the reader.
        EXPECT_EQ(d.warnings,
                  c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{path + ": " + c.warning});
    }
}

TEST(UnusableNumbers, FixtureReaderRefusesThemWithAWarning) {
    // Put before every row, so that the files differ only in the entries being tested.
    const std::string models = "[fixture]\nmodelA = a.step\nmodelB = b.step\n";
    // Rows that set a field twice prove that the last good value is kept: rotation_y = 4 followed
    // by -inf stays 4, and scale = 2 followed by inf stays 2. A scale of 0 or -3 gives 1 instead.
    // The vent defaults are optional, so the width row turns "has a value" into 1 or 0, and the
    // length row uses -1 to make a missing value differ from the expected 6.
    const std::vector<FixtureCase> cases = {
        {"[half_a_transform]\nposition_x = nan\n",
         [](const FixtureDefinition& d) { return d.halfATransform.position_x; }, 0.0,
         "[half_a_transform] position_x = nan" + std::string(kNotFinite)},
        {"[half_b_transform]\nrotation_y = 4\nrotation_y = -inf\n",
         [](const FixtureDefinition& d) { return d.halfBTransform.rotation_y; }, 4.0,
         "[half_b_transform] rotation_y = -inf" + std::string(kNotFinite)},
        {"[half_a_transform]\nscale = 0\n", [](const FixtureDefinition& d) { return d.halfATransform.scale; }, 1.0,
         "[half_a_transform] scale = 0" + std::string(kNotAboveZero)},
        {"[half_b_transform]\nscale = -3\n", [](const FixtureDefinition& d) { return d.halfBTransform.scale; }, 1.0,
         "[half_b_transform] scale = -3" + std::string(kNotAboveZero)},
        {"[half_b_transform]\nscale = 2\nscale = inf\n",
         [](const FixtureDefinition& d) { return d.halfBTransform.scale; }, 2.0,
         "[half_b_transform] scale = inf" + std::string(kNotFinite)},
        {"[half_b_transform]\nscale = 0.5\n", [](const FixtureDefinition& d) { return d.halfBTransform.scale; }, 0.5,
         ""},
        {"[injection_point.0]\nx = inf\n", [](const FixtureDefinition& d) { return d.injectionPoints.at(0).x; }, 0.0,
         "[injection_point.0] x = inf" + std::string(kNotFinite)},
        {"[vent_defaults]\nwidth = nan\n", [](const FixtureDefinition& d) { return d.ventDefaults.width ? 1.0 : 0.0; },
         0.0, "[vent_defaults] width = nan" + std::string(kNotFinite)},
        {"[vent_defaults]\nlength = 6\nlength = inf\n",
         [](const FixtureDefinition& d) { return d.ventDefaults.length.value_or(-1.0f); }, 6.0,
         "[vent_defaults] length = inf" + std::string(kNotFinite)},
    };
    TempFolder folder;
    const std::string path = folder.File("demo.fixture");
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(path, models + c.text);
        FixtureDefinition d;
        std::string error;
        // As with projects, the fixture counts as read although one of its numbers was refused.
        ASSERT_TRUE(ReadFixtureFile(path, d, error));
        EXPECT_EQ(c.field(d), c.expected);
        EXPECT_EQ(d.warnings,
                  c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{path + ": " + c.warning});
    }
}

TEST(UnusableNumbers, WarningsAreShownInOneBox) {
    RecordingPrompts prompts;
    // With no warnings nothing may be shown, not even an empty box.
    ShowReadWarnings({}, prompts);
    EXPECT_TRUE(prompts.events.empty());
    ShowReadWarnings({"f.tvp: [object.0] scale = 0 is not above zero; 1 is used.",
                      "f.tvp: [gate.1] posX = nan is not a finite number and was ignored."},
                     prompts);
    // The expected list has a single entry, so two warnings must share one box. They follow the
    // heading and an empty line, one per line, with no line break after the last.
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Warning|Warning|Some values could not be used:\n\n"
                                        "f.tvp: [object.0] scale = 0 is not above zero; 1 is used.\n"
                                        "f.tvp: [gate.1] posX = nan is not a finite number and was ignored."}));
}

} // namespace
} // namespace tavrel
