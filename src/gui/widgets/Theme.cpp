/*
 * Supplies the fonts of the theme, with ThemeFont taking its face from ThemeFaceName.
 */
#include "widgets/Theme.h"

#include <wx/fontenum.h>
#include <wx/settings.h>

namespace tavrel {

wxString ThemeFaceName() {
    // The static is filled on the first call and reused, so the installed fonts are not searched
    // again for each font made.
    static const wxString face = wxFontEnumerator::IsValidFacename("Segoe UI")
                                     ? wxString("Segoe UI")
                                     : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    return face;
}

wxFont ThemeFont(int points, int weight) {
    return wxFont(wxFontInfo(points)
                      .Family(wxFONTFAMILY_DEFAULT)
                      .FaceName(ThemeFaceName())
                      .Style(wxFONTSTYLE_NORMAL)
                      .Underlined(false)
                      .Weight(weight)
                      .Encoding(wxFONTENCODING_DEFAULT));
}

} // namespace tavrel
