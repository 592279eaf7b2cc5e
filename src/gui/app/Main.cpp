#include "app/MyApp.h"
#include "document/Version.h"

#include <wx/log.h>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "tavrel " << tavrel::TavrelVersion() << "\n";
            return 0;
        }
    }
    // Assertion failures are ignored in the shipped application.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new tavrel::MyApp);
    return wxEntry(argc, argv);
}
