#pragma once

// What the programs that take the user guide's pictures share: where the pictures go, how a
// window becomes one, and the clicks and settings cards a user would use.

#include "document/FixtureDefinition.h"

#include <wx/checkbox.h>
#include <wx/window.h>

#include <glm/vec3.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

namespace tavrel {

class GLCanvas;
class MainFrame;

namespace test {

// Where the guide's pictures go: $TAVREL_DOCS_IMAGES, or "guide" under the artefact folder.
std::filesystem::path GuideImageFolder();

// Puts the window at the screen's corner at the guide's size, so that pictures need no scaling.
void PlaceForGuide(wxWindow* window);

// Saves what the screen shows of the whole window (menus, windows over it and GL included)
// as a PNG of the guide, scaled down should it be wider than the guide's pages.
void SaveGuideShot(wxWindow* window, const std::string& fileName);

// Clicks the viewport where it shows the world point, as the mouse would; false when the
// point is off the view.
bool ClickViewportAt(GLCanvas& canvas, const glm::vec3& world);

// Opens the settings of the tool card (in card order, sprues first), closes the others and
// scrolls the card column so that the card's title is at its top.
void ShowToolCard(MainFrame& frame, size_t card);

// Scrolls the card column so that the window (a card) is at its top.
void ScrollCardsTo(wxWindow* card);

// Ticks or clears the box as a click on it does.
void SetTicked(wxCheckBox* box, bool ticked);

// The demo fixture the build writes beside the executables.
FixtureDefinition DemoFixture();

// A file of the examples folder.
std::filesystem::path ExampleFile(const std::string& name);

} // namespace test
} // namespace tavrel
