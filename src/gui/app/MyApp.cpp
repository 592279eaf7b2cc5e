#include "app/MyApp.h"

#include "app/MainFrame.h"
#include "document/FixtureFile.h"
#include "document/Settings.h"

namespace tavrel {

bool MyApp::OnInit() {
    // A project named on the command line ("Open with" of a file manager) brings its own fixture.
    const std::string project = argc > 1 ? argv[1].utf8_string() : std::string();
    FixtureDefinition fixture;
    std::string error;
    const std::string last = GetLastFixture();
    const bool loaded = !last.empty() && ReadFixtureFile(last, fixture, error);
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{});
    frame->Show();
    // A design that an unclean exit left behind is offered first, whatever was asked to open.
    frame->CallAfter([frame, project, loaded] {
        if (frame->OfferRecovery()) return;
        const bool opened = !project.empty() && frame->OpenProjectFile(project);
        if (!opened && !loaded) frame->EnsureFixtureChosen();
    });
    return true;
}

} // namespace tavrel
