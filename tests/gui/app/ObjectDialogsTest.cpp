#include "app/PatternDialog.h"
#include "widgets/TransformDialogs.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <array>
#include <string>

namespace tavrel {
namespace {

wxTextCtrl* Field(wxWindow* dialog, const char* name) {
    auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

class ObjectDialogTest : public testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(400, 300)); }
    void TearDown() override {
        frame->Destroy();
        test::PumpEvents();
    }
    wxFrame* frame = nullptr;
};

struct VectorCase {
    const char* x;
    const char* y;
    const char* z;
    std::array<float, 3> expected;
};

void PrintTo(const VectorCase& c, std::ostream* out) { *out << '"' << c.x << "\" \"" << c.y << "\" \"" << c.z << '"'; }

class VectorDialogTest : public ObjectDialogTest, public testing::WithParamInterface<VectorCase> {};

TEST_P(VectorDialogTest, TranslateAndRotateReadUnparsedFieldsAsZero) {
    TranslateDialog translate(frame);
    RotateDialog rotate(frame);
    for (VectorDialog* dialog : {static_cast<VectorDialog*>(&translate), static_cast<VectorDialog*>(&rotate)}) {
        Field(dialog, "x")->ChangeValue(GetParam().x);
        Field(dialog, "y")->ChangeValue(GetParam().y);
        Field(dialog, "z")->ChangeValue(GetParam().z);
        EXPECT_EQ(dialog->GetVector(), GetParam().expected) << dialog->GetTitle();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, VectorDialogTest,
                         testing::Values(VectorCase{"abc", "5", "", {0.0f, 5.0f, 0.0f}},
                                         VectorCase{"-2.5", "1e2", "0.25", {-2.5f, 100.0f, 0.25f}},
                                         VectorCase{"5mm", " ", "3 ", {0.0f, 0.0f, 0.0f}},
                                         // Not finite: would poison the transform of the part.
                                         VectorCase{"nan", "inf", "1e40", {0.0f, 0.0f, 0.0f}}));

TEST_F(ObjectDialogTest, TransformDialogsStartFromTheirDefaultsWithTheFirstFieldReady) {
    TranslateDialog translate(frame);
    RotateDialog rotate(frame);
    ScaleDialog scale(frame);
    EXPECT_EQ(translate.GetTitle(), "Translate Object");
    EXPECT_EQ(rotate.GetTitle(), "Rotate Object");
    EXPECT_EQ(scale.GetTitle(), "Scale Object");
    EXPECT_EQ(Field(&translate, "x")->GetValue(), "0.0");
    EXPECT_EQ(Field(&rotate, "z")->GetValue(), "0.0");
    EXPECT_EQ(Field(&scale, "scale")->GetValue(), "1.0");
    EXPECT_EQ(translate.GetVector(), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(scale.GetScale(), 1.0);

    long from = 0, to = 0;
    Field(&translate, "x")->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3) << "typing replaces the default";
    EXPECT_TRUE(translate.GetWindowStyle() & wxSTAY_ON_TOP);
    EXPECT_TRUE(translate.GetWindowStyle() & wxCLOSE_BOX);
    EXPECT_NE(translate.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(translate.FindWindow(wxID_CANCEL), nullptr);
}

TEST_F(ObjectDialogTest, ScaleLeavesRangeChecksToTheCaller) {
    ScaleDialog dialog(frame);
    const std::pair<const char*, double> cases[] = {{"", 1.0},   {"-2", -2.0}, {"0.5", 0.5},
                                                    {"x2", 1.0}, {"0", 0.0},   {"inf", 1.0}};
    for (const auto& [text, expected] : cases) {
        Field(&dialog, "scale")->ChangeValue(text);
        EXPECT_EQ(dialog.GetScale(), expected) << text;
    }
}

void Tick(wxWindow* dialog, const char* name, bool ticked) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(name));
    ASSERT_NE(box, nullptr) << name;
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void ChooseType(wxWindow* dialog, int selection) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow("type"));
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(selection);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(selection);
    choice->GetEventHandler()->ProcessEvent(event);
}

bool Shown(wxWindow* dialog, const char* panel) { return dialog->FindWindow(panel)->IsShown(); }

TEST_F(ObjectDialogTest, PatternStartsCircularWithItsDefaults) {
    PatternDialog dialog(frame);
    EXPECT_EQ(dialog.GetTitle(), "Pattern");
    EXPECT_EQ(dialog.GetSettings(), PatternSettings{});
    EXPECT_TRUE(Shown(&dialog, "circularPanel"));
    EXPECT_FALSE(Shown(&dialog, "gridPanel"));
    EXPECT_FALSE(Shown(&dialog, "radiusPanel"));
    EXPECT_FALSE(Shown(&dialog, "sizePanel"));
    EXPECT_EQ(Field(&dialog, "radius")->GetValue(), "50.0");
    EXPECT_EQ(Field(&dialog, "length")->GetValue(), "100.0");
}

struct CountCase {
    const char* text;
    int32_t expected;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PatternCountTest : public ObjectDialogTest, public testing::WithParamInterface<CountCase> {};

TEST_P(PatternCountTest, CountsMustBeWholeNumbersOfOneOrMore) {
    PatternDialog dialog(frame);
    Field(&dialog, "count")->ChangeValue(GetParam().text);
    Field(&dialog, "countX")->ChangeValue(GetParam().text);
    Field(&dialog, "countZ")->ChangeValue(GetParam().text);
    const PatternSettings settings = dialog.GetSettings();
    const bool fallback = GetParam().expected == 0;
    EXPECT_EQ(settings.count, fallback ? 4 : GetParam().expected);
    EXPECT_EQ(settings.countX, fallback ? 2 : GetParam().expected);
    EXPECT_EQ(settings.countZ, fallback ? 2 : GetParam().expected);
}

// expected 0 stands for "the field's default".
INSTANTIATE_TEST_SUITE_P(Texts, PatternCountTest,
                         testing::Values(CountCase{"7", 7}, CountCase{"1", 1}, CountCase{"0", 0}, CountCase{"-3", 0},
                                         CountCase{"2.5", 0}, CountCase{"abc", 0}, CountCase{"", 0},
                                         CountCase{"0x10", 0}, CountCase{"99999999999", 0}));

TEST_F(ObjectDialogTest, PatternReadsEveryFieldWhateverTheType) {
    PatternDialog dialog(frame);
    ChooseType(&dialog, 1);
    Field(&dialog, "radius")->ChangeValue("12.5");
    Field(&dialog, "length")->ChangeValue("abc");
    Field(&dialog, "width")->ChangeValue("40");
    Tick(&dialog, "useRadius", true);
    Tick(&dialog, "rotateCopies", false);
    Tick(&dialog, "mirrorX", true);
    Tick(&dialog, "useSize", true);

    PatternSettings expected;
    expected.type = PatternType::Grid;
    expected.radius = 12.5f;
    expected.useRadius = true;
    expected.rotateCopies = false;
    expected.mirrorX = true;
    expected.useSize = true;
    expected.width = 40.0f;
    EXPECT_EQ(dialog.GetSettings(), expected);
}

TEST_F(ObjectDialogTest, PatternTypeSwitchKeepsTheTypedTexts) {
    PatternDialog dialog(frame);
    Field(&dialog, "count")->ChangeValue("9");
    ChooseType(&dialog, 1);
    EXPECT_FALSE(Shown(&dialog, "circularPanel"));
    EXPECT_TRUE(Shown(&dialog, "gridPanel"));
    ChooseType(&dialog, 0);
    EXPECT_TRUE(Shown(&dialog, "circularPanel"));
    EXPECT_FALSE(Shown(&dialog, "gridPanel"));
    EXPECT_EQ(Field(&dialog, "count")->GetValue(), "9");
    EXPECT_EQ(dialog.GetSettings().type, PatternType::Circular);
}

TEST_F(ObjectDialogTest, OverrideBoxesGrowAndShrinkTheDialog) {
    PatternDialog dialog(frame);
    const int initial = dialog.GetSize().y;
    Tick(&dialog, "useRadius", true);
    EXPECT_TRUE(Shown(&dialog, "radiusPanel"));
    EXPECT_GT(dialog.GetSize().y, initial);
    Field(&dialog, "radius")->ChangeValue("80");
    Tick(&dialog, "useRadius", false);
    EXPECT_FALSE(Shown(&dialog, "radiusPanel"));
    EXPECT_EQ(dialog.GetSize().y, initial);
    EXPECT_EQ(dialog.GetSettings().radius, 80.0f);

    ChooseType(&dialog, 1);
    const int grid = dialog.GetSize().y;
    Tick(&dialog, "useSize", true);
    EXPECT_TRUE(Shown(&dialog, "sizePanel"));
    EXPECT_GT(dialog.GetSize().y, grid);
    Tick(&dialog, "useSize", false);
    EXPECT_EQ(dialog.GetSize().y, grid);
}

} // namespace
} // namespace tavrel
