#include "gui/docs/GuideShots.h"

#include "app/MainFrame.h"
#include "document/AppLocations.h"
#include "document/FixtureFile.h"
#include "gl/GLCanvas.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tavrel::test {
namespace fs = std::filesystem;
namespace {

// Wide enough for the windows' columns, narrow enough for a page and a small file.
constexpr int kGuideWidth = 1000;
constexpr int kGuideHeight = 680;
constexpr size_t kToolCards = 5;

void SetSettingsOpen(MainFrame& frame, size_t card, bool open) {
    wxToggleButton* toggle = frame.SettingsToggle(card);
    if (toggle->GetValue() == open && frame.SettingsPanel(card)->IsShown() == open) return;
    toggle->SetValue(open);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    toggle->GetEventHandler()->ProcessEvent(event);
    PumpEvents();
    ASSERT_EQ(frame.SettingsPanel(card)->IsShown(), open) << "card " << card;
}

} // namespace

fs::path GuideImageFolder() {
    const char* chosen = std::getenv("TAVREL_DOCS_IMAGES");
    const fs::path folder = chosen && *chosen ? fs::path(chosen) : ArtefactFolder() / "guide";
    fs::create_directories(folder);
    return folder;
}

void PlaceForGuide(wxWindow* window) {
    window->SetSize(0, 0, kGuideWidth, kGuideHeight);
    PumpEvents(std::chrono::milliseconds(200));
}

void SaveGuideShot(wxWindow* window, const std::string& fileName) {
    window->Refresh();
    window->Update();
    PumpEvents(std::chrono::milliseconds(400));
    wxImage image = GrabScreenArea(window->GetScreenRect());
    ASSERT_TRUE(image.IsOk());
    if (image.GetWidth() > kGuideWidth)
        image.Rescale(kGuideWidth, image.GetHeight() * kGuideWidth / image.GetWidth(), wxIMAGE_QUALITY_HIGH);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 9);
    const fs::path path = GuideImageFolder() / fileName;
    ASSERT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG)) << path;
}

bool ClickViewportAt(GLCanvas& canvas, const glm::vec3& world) {
    const wxSize size = canvas.GetClientSize();
    const auto pixel = canvas.GetCamera().WorldToScreen(world, size.x, size.y);
    if (!pixel || pixel->x < 0.0f || pixel->y < 0.0f || pixel->x >= size.x || pixel->y >= size.y) return false;
    const wxPoint at(static_cast<int>(pixel->x + 0.5f), static_cast<int>(pixel->y + 0.5f));
    for (const wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(&canvas);
        event.SetId(canvas.GetId());
        event.SetPosition(at);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        canvas.GetEventHandler()->ProcessEvent(event);
    }
    PumpEvents();
    return true;
}

void ShowToolCard(MainFrame& frame, size_t card) {
    for (size_t other = 0; other < kToolCards; ++other) {
        if (other != card) SetSettingsOpen(frame, other, false);
    }
    SetSettingsOpen(frame, card, true);
    ScrollCardsTo(frame.SettingsPanel(card)->GetParent());
}

void ScrollCardsTo(wxWindow* card) {
    auto* column = dynamic_cast<wxScrolledWindow*>(card->GetParent());
    ASSERT_NE(column, nullptr) << "the cards sit in a scrolled column";
    int unitY = 1;
    column->GetScrollPixelsPerUnit(nullptr, &unitY);
    const wxPoint top = column->CalcUnscrolledPosition(card->GetPosition());
    column->Scroll(-1, std::max(0, top.y - 8) / std::max(1, unitY));
    PumpEvents();
}

void SetTicked(wxCheckBox* box, bool ticked) {
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

FixtureDefinition DemoFixture() {
    FixtureDefinition demo;
    std::string error;
    const fs::path path = ExecutableFolder() / "fixtures" / "demo.fixture";
    EXPECT_TRUE(ReadFixtureFile(path.string(), demo, error)) << error;
    return demo;
}

fs::path ExampleFile(const std::string& name) { return fs::path(TAVREL_SOURCE_DIR) / "examples" / name; }

} // namespace tavrel::test
