#pragma once

#include <wx/colour.h>
#include <wx/font.h>

namespace tavrel {

// The program-wide palette of the dark look. Two pairs share a value on purpose
// (AccentBackground/ButtonBackground, TextPrimary/TextOnActive): each use site names its own.
inline const wxColour WindowBackground(54, 64, 83);
inline const wxColour ListBackground(37, 43, 54);
inline const wxColour CardBackground(61, 75, 100);
inline const wxColour InputBackground(42, 48, 60);
inline const wxColour AccentBackground(121, 146, 197);
inline const wxColour AccentHover(74, 111, 186);
inline const wxColour AccentActive(50, 95, 188);
inline const wxColour ButtonBackground(121, 146, 197);
inline const wxColour FieldBackground(59, 64, 82);
inline const wxColour PrimaryAction(38, 171, 54);
inline const wxColour TextPrimary(255, 255, 255);
inline const wxColour TextOnActive(255, 255, 255);
inline const wxColour TextSecondary(176, 184, 200);
inline const wxColour TextAccent(195, 209, 237);
inline const wxColour Divider(117, 134, 167);
inline const wxColour Separator(42, 56, 74);

// The underline of a selected PerspectiveButton.
inline const wxColour PerspectiveAccent(79, 124, 208);

// The face every window uses: "Segoe UI" where it is installed, the toolkit's default face otherwise.
wxString ThemeFaceName();

// A font of the theme: default family, upright, not underlined; weight is 400, 600, 700...
wxFont ThemeFont(int points, int weight = wxFONTWEIGHT_NORMAL);

} // namespace tavrel
