#include "widgets/WindowCorners.h"

#include <wx/window.h>

#ifdef __WXMSW__
#include <dwmapi.h>
#endif

namespace tavrel {

void RequestRoundedCorners(wxWindow* window) {
#ifdef __WXMSW__
    // The corner preference attribute (33) set to "round" (2); older systems refuse it and
    // keep square corners, which is fine.
    if (window == nullptr || window->GetHWND() == nullptr) return;
    const DWORD round = 2;
    DwmSetWindowAttribute(static_cast<HWND>(window->GetHWND()), 33, &round, sizeof(round));
#else
    (void)window;
#endif
}

} // namespace tavrel
