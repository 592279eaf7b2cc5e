/*
 * Reads an SVG file as text, optionally whitens its dark colours, and rasterises it into a bundle
 * with the requested default size, giving an empty bundle at the first step that fails.
 */
#include "widgets/SvgIcon.h"

#include "document/AppLocations.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace tavrel {

wxString RecolourSvgText(const wxString& svg) {
    wxString text = svg;
    text.Replace("currentColor", "white");
    text.Replace("\"black\"", "\"white\"");
    text.Replace("\"#000000\"", "\"white\"");
    // The quotes belong to the match, so a longer value such as "#000080" is left alone.
    text.Replace("\"#000\"", "\"white\"");
    return text;
}

wxBitmapBundle LoadSvgIcon(const wxString& path, const wxSize& size, bool recolour) {
    if (path.empty()) return {};
    wxFileName file(path);
    if (file.IsRelative()) file.MakeAbsolute(wxString::FromUTF8(CurrentAppLocations().resourceFolder.string()));

    // wxFile reports failures through the log, which the application shows as a message box;
    // a missing icon is silent.
    const wxLogNull quiet;
    wxFile input;
    if (!wxFile::Exists(file.GetFullPath()) || !input.Open(file.GetFullPath())) return {};
    wxString text;
    if (!input.ReadAll(&text)) return {};
    if (recolour) text = RecolourSvgText(text);

    // The buffer is a named local because the pointer from data() must stay valid throughout the
    // FromSVG call.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return wxBitmapBundle::FromSVG(utf8.data(), size);
}

wxBitmapBundle LoadToolIcon(const wxString& path) { return LoadSvgIcon(path, wxSize(18, 18), true); }

} // namespace tavrel
