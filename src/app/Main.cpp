#include "app/MyApp.h"

#include <wx/log.h>

int main(int argc, char** argv) {
    // Assertion failures are ignored in the shipped application.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new tavrel::MyApp);
    return wxEntry(argc, argv);
}
