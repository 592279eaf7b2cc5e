#include "app/MainFrame.h"

#include "app/MainFrameIds.h"
#include "app/ShrinkageCard.h"
#include "gl/GLCanvas.h"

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
    if (shrinkageCard && shrinkageCard->Value() != settings.shrinkage) shrinkageCard->SetValue(settings.shrinkage);
}

void MainFrame::CommitStep(const std::string& step, const std::string& mergeKey) {
    if (!viewport) return; // the controls are still being built
    history.Commit(step, viewport->GetScene(), CaptureSettings(), mergeKey);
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
    if (!history.Undo(viewport->GetScene(), settings)) return;
    ApplySettings(settings);
    AfterHistoryMove();
}

void MainFrame::OnRedo() {
    DesignSettings settings = CaptureSettings();
    if (!history.Redo(viewport->GetScene(), settings)) return;
    ApplySettings(settings);
    AfterHistoryMove();
}

void MainFrame::AfterHistoryMove() {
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
    DropRecovery();
    event.Skip();
}

void MainFrame::DropRecovery() {
    RemoveRecoveryFile(recoveryFile);
    unsavedSince.reset();
    recoveredRevision = 0;
}

void MainFrame::WriteRecoveryWhenDue() {
    if (!history.IsModified()) {
        unsavedSince.reset();
        return;
    }
    if (history.Revision() == recoveredRevision) return;
    const auto now = std::chrono::steady_clock::now();
    if (!unsavedSince) unsavedSince = now;
    if (now - *unsavedSince < recoveryInterval) return;
    const ProjectData data = BuildProjectData(viewport->GetScene(), Current(), currentFixture.fixturePath);
    if (WriteRecoveryFile(recoveryFile, data, projectPath)) recoveredRevision = history.Revision();
    unsavedSince.reset();
}

bool MainFrame::OfferRecovery() {
    const std::optional<RecoveredDesign> design = ReadRecoveryFile(recoveryFile);
    if (!design) return false;
    const std::string question =
        "Tavrel did not close normally. Restore the unsaved design from " + design->writtenAt + "?";
    if (prompts->ShowMessage(question, "Restore Design", MessageStyle::Question) != MessageAnswer::Yes) {
        DropRecovery();
        return false;
    }
    ApplyProjectData(viewport->GetScene(), design->data, *this, *prompts);
    projectPath = design->projectPath;
    mouldState = MouldState::NotGenerated;
    StartHistory();
    history.MarkUnsaved();
    SetProjectTitle(projectPath);
    RefreshEditMenu();
    return true;
}

} // namespace tavrel
