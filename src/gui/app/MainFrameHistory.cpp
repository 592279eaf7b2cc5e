#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "app/PrinterCard.h"
#include "app/ShrinkageCard.h"
#include "gl/GLCanvas.h"
#include "preview/PreviewPanel.h"
#include "scene/MissingParts.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tavrel {

DesignSettings MainFrame::CaptureSettings() const {
    DesignSettings settings;
    settings.fixture = currentFixture;
    for (const wxTextCtrl* field : parameterFields)
        settings.fieldTexts.push_back(field ? field->GetValue().utf8_string() : std::string());
    settings.units = unitSystem;
    if (shrinkageCard) settings.shrinkage = shrinkageCard->Value();
    settings.coreSplit = !coreSplitBox || coreSplitBox->GetValue();
    settings.material = designMaterial;
    if (printerCard) settings.printer = printerCard->Value();
    if (previewPage) settings.millingTool = previewPage->CurrentMillingTool();
    return settings;
}

void MainFrame::ApplySettings(const DesignSettings& settings) {
    currentFixture = settings.fixture;
    if (settings.units != unitSystem) {
        unitSystem = settings.units;
        for (wxStaticText* label : unitLabels)
            label->SetLabel(unitSystem == UnitSystem::Metric ? "mm" : "in");
        prepareMenuBar->Check(unitSystem == UnitSystem::Metric ? FrameId::Metric : FrameId::Imperial, true);
    }
    for (size_t i = 0; i < parameterFields.size() && i < settings.fieldTexts.size(); ++i) {
        if (parameterFields[i]) parameterFields[i]->ChangeValue(wxString::FromUTF8(settings.fieldTexts[i]));
    }
    designMaterial = settings.material;
    if (shrinkageCard && shrinkageCard->Value() != settings.shrinkage) shrinkageCard->SetValue(settings.shrinkage);
    if (shrinkageCard) shrinkageCard->SetMaterial(designMaterial);
    DesignMaterialChanged();
    if (coreSplitBox) coreSplitBox->SetValue(settings.coreSplit);
    if (printerCard && printerCard->Value() != settings.printer) printerCard->SetValue(settings.printer);
    if (previewPage && previewPage->CurrentMillingTool() != settings.millingTool)
        previewPage->SetMillingTool(settings.millingTool);
}

void MainFrame::CommitStep(const std::string& step, const std::string& mergeKey) {
    if (!viewport) return; // the controls are still being built
    const uint64_t before = history.Revision();
    history.Commit(step, viewport->GetScene(), CaptureSettings(), mergeKey);
    if (history.Revision() != before) OnSceneEdited();
    RefreshTitle();
    RefreshEditMenu();
}

void MainFrame::StartHistory() {
    history.Reset(viewport->GetScene(), CaptureSettings());
    RefreshTitle();
    RefreshEditMenu();
}

void MainFrame::OnUndo() {
    DesignSettings settings = CaptureSettings();
    if (history.Undo(viewport->GetScene(), settings)) AfterHistoryMove();
}

void MainFrame::OnRedo() {
    DesignSettings settings = CaptureSettings();
    if (history.Redo(viewport->GetScene(), settings)) AfterHistoryMove();
}

void MainFrame::AfterHistoryMove() {
    if (!history.IsModified()) DropRecovery();
    viewport->Interaction().ForgetPicks();
    OnSceneEdited();
    RefreshTitle();
    RefreshEditMenu();
    viewport->RequestRepaint();
}

void MainFrame::RefreshTitle() {
    SetTitle(wxString(history.IsModified() ? "*" : "") + "Tavrel - " + wxString::FromUTF8(projectName));
}

void MainFrame::RefreshEditMenu() {
    if (!prepareMenuBar) return;
    const std::string undo = history.UndoName(), redo = history.RedoName();
    prepareMenuBar->SetLabel(wxID_UNDO, wxString::FromUTF8(undo.empty() ? "Undo" : "Undo " + undo) + "\tCtrl+Z");
    prepareMenuBar->SetLabel(wxID_REDO, wxString::FromUTF8(redo.empty() ? "Redo" : "Redo " + redo) + "\tCtrl+Y");
    prepareMenuBar->Enable(wxID_UNDO, history.CanUndo());
    prepareMenuBar->Enable(wxID_REDO, history.CanRedo());
}

bool MainFrame::ConfirmDiscard(const std::string& beforeWhat) {
    if (!history.IsModified()) return true;
    const std::string text = "Save changes to " + projectName + " before " + beforeWhat + "?";
    switch (prompts->AskSaveChanges(text, "Unsaved Changes")) {
    case SaveChoice::Save: return SaveProject(false);
    case SaveChoice::DontSave: DropRecovery(); return true;
    case SaveChoice::Cancel: return false;
    }
    return false;
}

void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard("closing")) {
        event.Veto();
        return;
    }
    // A close that cannot be refused (the session ends) keeps the unsaved design for the next start.
    if (!event.CanVeto() && history.IsModified())
        WriteRecoveryNow();
    else
        DropRecovery();
    event.Skip();
}

void MainFrame::DropRecovery() {
    recovery->Remove();
    unsavedSince.reset();
    recoveredRevision = 0;
}

void MainFrame::WriteRecoveryNow() {
    const ProjectData data = BuildProjectData(viewport->GetScene(), Current(), currentFixture.fixturePath);
    if (recovery->Write(data, projectPath)) {
        recoveredRevision = history.Revision();
    } else if (recovery->Enabled()) {
        ShowRecoveryProblem("Could not write the recovery copy " + recovery->CopyPath().string() +
                            ". Unsaved changes will not survive a crash: save your work.");
    }
    unsavedSince.reset();
}

void MainFrame::ShowRecoveryProblem(const std::string& text) {
    if (recoveryProblemShown) return;
    recoveryProblemShown = true;
    prompts->ShowMessage(text, "Recovery", MessageStyle::Warning);
}

void MainFrame::RememberSetting(const std::string& key, const std::string& value) {
    if (SetSetting(key, value, settingsFile) || settingsProblemShown) return;
    settingsProblemShown = true;
    prompts->ShowMessage("Could not write the settings file " + settingsFile.string() +
                             ". Tavrel will not remember this choice.",
                         "Settings", MessageStyle::Warning);
}

void MainFrame::WriteRecoveryWhenDue() {
    if (!history.IsModified()) {
        // Back at the saved state (by undo): the copy would restore nothing new.
        if (recoveredRevision != 0) DropRecovery();
        unsavedSince.reset();
        return;
    }
    if (history.Revision() == recoveredRevision) return;
    const auto now = std::chrono::steady_clock::now();
    if (!unsavedSince) unsavedSince = now;
    if (now - *unsavedSince < recoveryInterval) return;
    if (!recovery->Enabled()) {
        unsavedSince.reset();
        ShowRecoveryProblem(recovery->Folder().empty()
                                ? "Recovery copies are off: HOME is not set, so Tavrel has no folder of your "
                                  "own to keep them in. Save your work often."
                                : "Recovery copies are off: the folder " + recovery->Folder().string() +
                                      " cannot be used. Save your work often.");
        return;
    }
    WriteRecoveryNow();
}

bool MainFrame::OfferRecovery() {
    for (OrphanedCopy& copy : recovery->FindOrphans()) {
        const std::optional<RecoveredDesign> design = ReadRecoveryFile(copy.File());
        if (!design) {
            copy.Discard();
            continue;
        }
        const std::string name =
            design->projectPath.empty() ? "New Project" : std::filesystem::path(design->projectPath).stem().string();
        const std::string question = "Tavrel did not close normally. Restore the unsaved design \"" + name +
                                     "\" from " + design->writtenAt + "?";
        if (prompts->ShowMessage(question, "Restore Design", MessageStyle::Question) != MessageAnswer::Yes) {
            copy.Discard();
            continue;
        }
        ApplyProjectData(viewport->GetScene(), design->data, *this, *prompts);
        projectPath = design->projectPath;
        mouldState = MouldState::NotGenerated;
        StartHistory();
        history.MarkUnsaved();
        SetProjectTitle(projectPath);
        RefreshEditMenu();
        // The restored copy is this window's from now on, until the design is saved or closed.
        recovery->Adopt(copy);
        if (!MissingPartFiles(viewport->GetScene()).empty()) OnLocateMissingParts();
        return true;
    }
    return false;
}

} // namespace tavrel
