#include "gui/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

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

bool SaveWindowScreenshot(wxWindow* window, const std::string& fileName) {
    const wxRect rect = window->GetScreenRect();
    if (rect.IsEmpty())
        return false;
    wxScreenDC screen;
    wxBitmap bitmap(rect.GetWidth(), rect.GetHeight());
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.GetWidth(), rect.GetHeight(), &screen, rect.GetX(), rect.GetY());
    }
    return bitmap.ConvertToImage().SaveFile((ArtefactFolder() / fileName).string(), wxBITMAP_TYPE_PNG);
}

} // namespace tavrel::test
