#include "app/MissingFilesDialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

namespace tavrel {
namespace {

const char* const kModelWildcard =
    "All supported (*.step;*.stp;*.stl;*.obj)|*.step;*.stp;*.stl;*.obj|All files (*.*)|*.*";

} // namespace

MissingFilesDialog::MissingFilesDialog(wxWindow* parent, const std::string& heading,
                                       const std::vector<std::string>& files)
    : wxDialog(parent, wxID_ANY, "Missing Files", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      files(files), located(files.size()) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(heading)), 0, wxALL, 14);
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    grid->AddGrowableCol(0, 1);
    for (size_t i = 0; i < files.size(); ++i) {
        auto* text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(files[i]), wxDefaultPosition, wxDefaultSize,
                                      wxST_ELLIPSIZE_MIDDLE);
        text->SetMinSize(wxSize(360, -1));
        rowTexts.push_back(text);
        grid->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        auto* locate = new wxButton(this, wxID_ANY, "Locate...");
        locate->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { ChooseFor(i); });
        grid->Add(locate, 0, wxALIGN_CENTER_VERTICAL);
    }
    column->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 14);
    column->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 14);
    SetSizerAndFit(column);
    CentreOnParent();
}

void MissingFilesDialog::ChooseFor(size_t i) {
    const std::filesystem::path missing(files[i]);
    wxFileDialog dialog(this, "Locate " + wxString::FromUTF8(missing.filename().string()),
                        wxString::FromUTF8(missing.parent_path().string()),
                        wxString::FromUTF8(missing.filename().string()), kModelWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) Locate(i, dialog.GetPath().utf8_string());
}

void MissingFilesDialog::Locate(size_t i, const std::string& path) {
    if (i >= located.size()) return;
    located[i] = path;
    rowTexts[i]->SetLabel(wxString::FromUTF8(files[i] + "\n\u2192 " + path));
    Fit();
}

} // namespace tavrel
