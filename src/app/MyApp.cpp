#include "app/MyApp.h"

#include "app/MainFrame.h"
#include "document/FixtureFile.h"
#include "document/Settings.h"

namespace tavrel {

bool MyApp::OnInit() {
    FixtureDefinition fixture;
    std::string error;
    const std::string last = GetLastFixture();
    const bool loaded = !last.empty() && ReadFixtureFile(last, fixture, error);
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{});
    frame->Show();
    if (!loaded) frame->CallAfter(&MainFrame::EnsureFixtureChosen);
    return true;
}

} // namespace tavrel
