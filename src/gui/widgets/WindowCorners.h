#pragma once

class wxWindow;

namespace tavrel {

// Asks the window manager for rounded corners on a top-level window. Only some desktops know
// such a request; elsewhere (Linux included) this does nothing.
void RequestRoundedCorners(wxWindow* window);

} // namespace tavrel
