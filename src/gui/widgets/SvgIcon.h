#pragma once

#include <wx/bmpbndl.h>
#include <wx/string.h>

namespace tavrel {

// Turns black and currentColor in SVG text into white by plain text substitution:
// "currentColor", then the quoted values "black", "#000000" and "#000". Other spellings stay.
wxString RecolourSvgText(const wxString& svg);

// Loads an SVG icon; a relative path is taken against the resource folder (beside the
// executable, or share/tavrel of an installed copy), not the working folder. An empty path or a file that cannot be opened gives an empty (not ok) bundle and no message.
wxBitmapBundle LoadSvgIcon(const wxString& path, const wxSize& size, bool recolour);

// The tool icons: 18 x 18, recoloured.
wxBitmapBundle LoadToolIcon(const wxString& path);

} // namespace tavrel
