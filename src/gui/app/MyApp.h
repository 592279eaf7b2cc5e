#pragma once

#include <wx/app.h>

namespace tavrel {

// Opens the main window on the last fixture used, or offers the fixture chooser once the
// window is up when there is none.
class MyApp : public wxApp {
public:
    bool OnInit() override;
};

} // namespace tavrel
