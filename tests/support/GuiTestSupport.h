#pragma once

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavrel::test {

// Runs the event loop for a while so that shows, sizes and paints are delivered.
void PumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Shows the window, waits until the toolkit has mapped and sized it, and pumps events.
void ShowAndSettle(wxWindow* window);

// Where tests leave screenshots for people to look at (created on first use).
std::filesystem::path ArtefactFolder();

// What the screen shows in the rectangle (screen coordinates), read from the X server.
wxImage GrabScreenArea(const wxRect& area);
// What the window's client area shows on screen, after pending paints were delivered.
wxImage GrabWindow(wxWindow* window);
// The same, saved as a PNG under ArtefactFolder().
bool SaveGrab(wxWindow* window, const std::string& fileName);

// Answers every modal dialog without showing it: message boxes are recorded and answered
// with `messageAnswer`, any other dialog with `otherAnswer` after `onOther` had a look at it.
class ModalAnswerer : public wxModalDialogHook {
public:
    struct Message {
        std::string caption;
        std::string text;
        long style = 0;
    };

    ModalAnswerer() { Register(); }
    ~ModalAnswerer() override { Unregister(); }

    std::vector<Message> messages;
    int messageAnswer = wxID_OK;
    int otherAnswer = wxID_CANCEL;
    int otherDialogs = 0;
    std::function<void(wxDialog*)> onOther;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

} // namespace tavrel::test
