#include "support/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace tavrel::test {

void PumpEvents(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

void ShowAndSettle(wxWindow* window) {
    window->Show();
    window->Raise();
    for (int i = 0; i < 100 && !window->IsShownOnScreen(); ++i)
        PumpEvents(std::chrono::milliseconds(10));
    PumpEvents(std::chrono::milliseconds(150));
    window->Update();
    PumpEvents(std::chrono::milliseconds(50));
}

std::filesystem::path ArtefactFolder() {
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(folder);
    return folder;
}

wxImage GrabScreenArea(const wxRect& area) {
    wxImage image(area.GetWidth(), area.GetHeight());
    // Straight from the X server: the toolkit's screen DC kept handing back its first snapshot.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return image;
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.GetX(), area.GetY(), area.GetWidth(),
                               area.GetHeight(), AllPlanes, ZPixmap);
    if (pixels != nullptr) {
        for (int y = 0; y < area.GetHeight(); ++y) {
            for (int x = 0; x < area.GetWidth(); ++x) {
                const unsigned long value = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
            }
        }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

wxImage GrabWindow(wxWindow* window) {
    window->Refresh();
    window->Update();
    PumpEvents();
    return GrabScreenArea(wxRect(window->GetScreenPosition(), window->GetClientSize()));
}

bool SaveGrab(wxWindow* window, const std::string& fileName) {
    return GrabWindow(window).SaveFile((ArtefactFolder() / fileName).string(), wxBITMAP_TYPE_PNG);
}

int ModalAnswerer::Enter(wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        messages.push_back(
            {box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), box->GetMessageDialogStyle()});
        return messageAnswer;
    }
    ++otherDialogs;
    if (onOther) onOther(dialog);
    return otherAnswer;
}

} // namespace tavrel::test
