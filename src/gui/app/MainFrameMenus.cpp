#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "import/MeshImportQuality.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include <string>

namespace tavrel {

void MainFrame::BuildMenuBars() {
    auto* file = new wxMenu;
    file->Append(FrameId::NewProject, "New Project...\tCtrl+N");
    file->Append(FrameId::OpenProject, "Open Project...\tCtrl+O");
    file->Append(FrameId::SaveProject, "Save Project...\tCtrl+S");
    file->Append(FrameId::LocateMissingParts, "Locate Missing Parts...");
    file->AppendSeparator();
    file->Append(FrameId::Exit, "Exit\tAlt+F4");

    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, "Undo\tCtrl+Z");
    edit->Append(wxID_REDO, "Redo\tCtrl+Y");

    auto* fixture = new wxMenu;
    fixture->Append(FrameId::CreateFixture, "Create Fixture...");
    fixture->Append(FrameId::ChangeFixture, "Change Fixture...");

    auto* units = new wxMenu;
    units->AppendRadioItem(FrameId::Metric, "Metric (mm)");
    units->AppendRadioItem(FrameId::Imperial, "Imperial (in)");
    units->Check(FrameId::Metric, true);

    auto* import = new wxMenu;
    import->Append(FrameId::ImportModel, "Import Model...\tCtrl+I");
    import->AppendSeparator();
    import->Append(wxID_ANY, "Mesh Simplification (STL/OBJ):")->Enable(false);
    import->AppendRadioItem(FrameId::QualityOff, "Off (no simplification)");
    import->AppendRadioItem(FrameId::QualityOff + 1, "Draft (~2,000 triangles)");
    import->AppendRadioItem(FrameId::QualityOff + 2, "Normal (~10,000 triangles)");
    import->AppendRadioItem(FrameId::QualityHigh, "High (~50,000 triangles)");
    // The cached level (read once from the settings, out of range giving Normal) is the one in use.
    import->Check(FrameId::QualityOff + MeshImportQuality(settingsFile), true);

    auto* model = new wxMenu;
    model->Append(FrameId::PlaceOnPartingPlane, "Place on Parting Plane");
    model->Append(FrameId::OrientForMoulding, "Orient for Moulding");
    model->AppendCheckItem(FrameId::CheckMouldability, "Check Mouldability");
    model->AppendCheckItem(FrameId::WallThickness, "Wall Thickness");

    prepareMenuBar = new wxMenuBar;
    prepareMenuBar->Append(file, "&File");
    prepareMenuBar->Append(edit, "&Edit");
    prepareMenuBar->Append(fixture, "&Fixture");
    prepareMenuBar->Append(units, "&Units");
    prepareMenuBar->Append(import, "&Import");
    prepareMenuBar->Append(model, "&Model");

    auto* previewFile = new wxMenu;
    previewFile->Append(FrameId::Exit, "Exit\tAlt+F4");
    previewMenuBar = new wxMenuBar;
    previewMenuBar->Append(previewFile, "&File");
}

void MainFrame::BindCommands() {
    auto onMenu = [this](int id, auto handler) {
        Bind(
            wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    };
    onMenu(FrameId::NewProject, &MainFrame::OnNewProject);
    onMenu(FrameId::OpenProject, &MainFrame::OnOpenProject);
    onMenu(FrameId::SaveProject, &MainFrame::OnSaveProject);
    onMenu(FrameId::LocateMissingParts, &MainFrame::OnLocateMissingParts);
    onMenu(FrameId::CreateFixture, &MainFrame::OnCreateFixture);
    onMenu(FrameId::ChangeFixture, &MainFrame::OnChangeFixture);
    onMenu(FrameId::ImportModel, &MainFrame::OnImportModel);
    onMenu(FrameId::PlaceOnPartingPlane, &MainFrame::OnPlaceOnPartingPlane);
    onMenu(FrameId::OrientForMoulding, &MainFrame::OnOrientForMoulding);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnCheckMouldability(event.IsChecked()); },
        FrameId::CheckMouldability);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnWallThickness(event.IsChecked()); }, FrameId::WallThickness);
    onMenu(wxID_UNDO, &MainFrame::OnUndo);
    onMenu(wxID_REDO, &MainFrame::OnRedo);
    // A second shortcut for Redo; a menu item shows only one.
    wxAcceleratorEntry redo(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO);
    SetAcceleratorTable(wxAcceleratorTable(1, &redo));
    // Asks about unsaved changes like any other close.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, FrameId::Exit);
    // Typing in a dimension field is a step; keystrokes in one field merge.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        CommitStep("Change Dimensions", "field " + std::to_string(event.GetId()));
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnUnits(UnitSystem::Metric); }, FrameId::Metric);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnUnits(UnitSystem::Imperial); }, FrameId::Imperial);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnMeshQuality(event.GetId() - FrameId::QualityOff); },
        FrameId::QualityOff, FrameId::QualityHigh);
    BindToolCommands();
}

void MainFrame::OnMeshQuality(int level) {
    // The level stays in use for this run either way; only remembering it can fail.
    if (!SetMeshImportQuality(level, settingsFile)) RememberSetting("meshImportQuality", std::to_string(level));
}

} // namespace tavrel
