#pragma once

#include <wx/window.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace tavrel::test {

// Runs the event loop for a while so that shows, sizes and paints are delivered.
void PumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Shows the window, waits until the toolkit has mapped and sized it, and pumps events.
void ShowAndSettle(wxWindow* window);

// Where tests leave screenshots for people to look at (created on first use).
std::filesystem::path ArtefactFolder();

// Grabs what the window shows on screen into a PNG under ArtefactFolder(); false when
// nothing could be captured.
bool SaveWindowScreenshot(wxWindow* window, const std::string& fileName);

} // namespace tavrel::test
