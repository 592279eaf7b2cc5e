#include "app/MainFrame.h"
#include "mould/GenerateMould.h"

#include "gl/GLCanvas.h"
#include "mould/ExportHalves.h"
#include "preview/PreviewPanel.h"

namespace tavrel {

void MainFrame::OnImportModel() {
    const auto path = dialogs->ChooseFile(
        {FileChoice::Mode::Open, "Import Model",
         "All supported (*.step;*.stp;*.stl;*.obj)|*.step;*.stp;*.stl;*.obj|STEP files (*.step;*.stp)|*.step;*.stp|"
         "STL files (*.stl)|*.stl|OBJ files (*.obj)|*.obj|All files (*.*)|*.*",
         "", ""});
    if (!path) return;
    viewport->GetScene().ImportModel(*path);
    // A failed import counts too: the user meant to change the design.
    if (mouldState == MouldState::Generated) mouldState = MouldState::EditedSinceGeneration;
}

void MainFrame::ImportDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        viewport->GetScene().ImportModel(path);
}

void MainFrame::OnGenerateMould() {
    if (!viewport || !GenerateMould(viewport->GetScene())) return;
    mouldState = MouldState::Generated;
    const Scene& scene = viewport->GetScene();
    if (!scene.results.halfMeshes.empty())
        previewPage->SetResults(scene.results.halfMeshes, ShotOfScene(scene),
                                FillInputsOf(scene, materials, currentFixture.machine));
    ShowPreviewPage();
}

void MainFrame::OnExport() {
    const auto choice = ChooseExportPaths(mouldState, projectPath, *prompts);
    if (choice)
        ExportChosen(viewport->GetScene(), *choice, PrintSettings{kDefaultChordTolerance, Current().printer}, *prompts);
}

} // namespace tavrel
