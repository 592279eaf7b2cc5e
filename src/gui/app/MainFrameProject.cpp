#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "document/FixtureFile.h"
#include "document/ProjectFile.h"
#include "document/TextFile.h"
#include "document/ValueChecks.h"
#include "gl/GLCanvas.h"
#include "import/MeshImportQuality.h"
#include "scene/MissingParts.h"

#include <wx/checkbox.h>
#include <wx/menu.h>

namespace tavrel {
namespace {

const char* const kProjectWildcard = "Tavrel Project (*.tvp)|*.tvp|All files (*.*)|*.*";

} // namespace

void MainFrame::LoadFixtureIntoScene(const FixtureDefinition& definition) {
    ShowReadWarnings(definition.warnings, *prompts);
    Scene& scene = viewport->GetScene();
    if (!definition.modelA.empty()) scene.ImportFixtureHalf(definition.modelA, definition.halfATransform);
    if (!definition.modelB.empty()) scene.ImportFixtureHalf(definition.modelB, definition.halfBTransform);
    if (!definition.injectionPoints.empty()) {
        scene.SetActiveInjectionPoint(definition.injectionPoints.front());
        scene.injectionPoints = definition.injectionPoints;
    }
    ApplyFixtureDefaults(definition);
}

void MainFrame::EnsureFixtureChosen() {
    if (!currentFixture.modelA.empty() && !currentFixture.modelB.empty()) return;
    const auto chosen = dialogs->ChooseFixture(GetLastFixture(settingsFile));
    if (!chosen) return;
    RememberSetting("lastFixture", chosen->fixturePath);
    currentFixture = *chosen;
    LoadFixtureIntoScene(currentFixture);
    StartHistory();
}

void MainFrame::UseFixture(const FixtureDefinition& fixture) {
    currentFixture = fixture;
    RememberSetting("lastFixture", fixture.fixturePath);
}

void MainFrame::FixtureUnreadable(const std::string& path) {
    currentFixture = FixtureDefinition{};
    currentFixture.fixturePath = path;
}

std::optional<FixtureDefinition> MainFrame::LastOrChosenFixture() {
    const std::string last = GetLastFixture(settingsFile);
    FixtureDefinition definition;
    std::string error;
    if (!last.empty() && ReadFixtureFile(last, definition, error)) return definition;
    auto chosen = dialogs->ChooseFixture(last);
    if (chosen) RememberSetting("lastFixture", chosen->fixturePath);
    return chosen;
}

void MainFrame::OnNewProject() {
    if (!ConfirmDiscard("starting a new project")) return;
    const auto fixture = LastOrChosenFixture();
    if (!fixture) return;
    viewport->GetScene().ClearScene();
    currentFixture = *fixture;
    LoadFixtureIntoScene(currentFixture);
    if (coreSplitBox) coreSplitBox->SetValue(true);
    projectPath.clear();
    mouldState = MouldState::NotGenerated;
    StartHistory();
    SetProjectTitle("");
}

void MainFrame::OnOpenProject() {
    if (!ConfirmDiscard("opening another project")) return;
    const auto path = dialogs->ChooseFile({FileChoice::Mode::Open, "Open Project", kProjectWildcard, "", ""});
    if (path) OpenProjectFile(*path);
}

bool MainFrame::OpenProjectFile(const std::string& path) {
    ProjectData data;
    std::string error;
    if (!ReadProjectFile(path, data, error)) {
        prompts->ShowMessage(error, "Load Failed", MessageStyle::Error);
        return false;
    }
    ApplyProjectData(viewport->GetScene(), data, *this, *prompts);
    prepareMenuBar->Check(FrameId::QualityOff + MeshImportQuality(settingsFile), true); // the project's level
    projectPath = path;
    mouldState = MouldState::NotGenerated;
    StartHistory();
    SetProjectTitle(projectPath);
    if (!MissingPartFiles(viewport->GetScene()).empty()) OnLocateMissingParts();
    return true;
}

void MainFrame::OnLocateMissingParts() {
    Scene& scene = viewport->GetScene();
    const std::vector<std::string> files = MissingPartFiles(scene);
    if (files.empty()) {
        prompts->ShowMessage("Every part file of the design was found.", "Missing Files", MessageStyle::Information);
        return;
    }
    const std::vector<std::optional<std::string>> located =
        dialogs->LocateFiles(MissingPartsText({}), files); // the heading; the dialog lists the files
    // The n-th missing file is the n-th part that is missing; relinking leaves the others in order.
    std::vector<size_t> missing;
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        if (scene.parts[i].fileMissing) missing.push_back(i);
    }
    for (size_t n = 0; n < missing.size() && n < located.size(); ++n) {
        if (located[n]) scene.RelinkPart(missing[n], *located[n]);
    }
}

void MainFrame::OnSaveProject() { SaveProject(true); }

bool MainFrame::SaveProject(bool chooseFile) {
    std::optional<std::string> path = projectPath;
    // A project that cannot be written where it is (an installed example) is saved elsewhere.
    if (chooseFile || projectPath.empty() || !CanReplaceFile(projectPath)) {
        FileChoice request{FileChoice::Mode::Save, "Save Project", kProjectWildcard, "", ""};
        if (!projectPath.empty()) {
            const std::filesystem::path current(projectPath);
            request.defaultFolder = current.parent_path().string();
            request.defaultName = current.filename().string();
        }
        path = dialogs->ChooseFile(request);
    }
    if (!path) return false;
    const ProjectData data = BuildProjectData(viewport->GetScene(), Current(), currentFixture.fixturePath);
    std::string error;
    if (!WriteProjectFile(*path, data, error)) {
        prompts->ShowMessage(error, "Save Failed", MessageStyle::Error);
        return false;
    }
    projectPath = *path;
    history.MarkSaved();
    DropRecovery();
    SetProjectTitle(projectPath);
    return true;
}

void MainFrame::OnCreateFixture() { dialogs->CreateFixture(); }

void MainFrame::RemoveFixtureAndVents() {
    Scene& scene = viewport->GetScene();
    viewport->Prepare();
    for (SceneObject& half : scene.fixtureHalves)
        viewport->Release(half);
    scene.fixtureHalves.clear();
    scene.mouldOutline.clear();
    for (VentPlacement& vent : scene.vents)
        viewport->Release(vent.ventMesh);
    scene.vents.clear();
    scene.RebuildVentOverlays();
    viewport->Interaction().ForgetPicks();
    viewport->RequestRepaint();
}

void MainFrame::OnChangeFixture() {
    if (!ConfirmDiscard("changing the fixture")) return;
    const auto chosen = dialogs->ChooseFixture(GetLastFixture(settingsFile));
    if (!chosen) return;
    RememberSetting("lastFixture", chosen->fixturePath);
    currentFixture = *chosen;
    RemoveFixtureAndVents();
    LoadFixtureIntoScene(currentFixture);
    mouldState = MouldState::NotGenerated;
    CommitStep("Change Fixture");
}

} // namespace tavrel
