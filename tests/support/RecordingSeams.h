#pragma once

#include "document/MeshUploader.h"
#include "document/UserPrompts.h"

#include <map>
#include <string>
#include <vector>

namespace tavrel::test {

// Records every message and progress step as one line, e.g.
// "message Error|Import failed|<text>" or "progress 2 Splitting by crease angle...".
class RecordingPrompts : public UserPrompts {
public:
    std::vector<std::string> events;
    MessageAnswer answer = MessageAnswer::Yes;
    std::optional<std::string> fileChoice; // what the save dialog returns
    int filterChoice = 0;                  // the wildcard filter chosen with it
    SaveChoice saveChoice = SaveChoice::DontSave;

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) override;
    std::unique_ptr<ProgressDisplay> OpenProgress(const std::string& title, const std::string& message,
                                                  int maximum) override;
    std::optional<std::string> ChooseSaveFile(const std::string& message, const std::string& defaultFolder,
                                              const std::string& defaultName, const std::string& wildcard,
                                              OverwritePrompt overwrite) override;
    // Recorded as the save dialog is; answers fileChoice with filterChoice.
    std::optional<SavedFileChoice> ChooseSaveFileAndFilter(const std::string& message, const std::string& defaultFolder,
                                                           const std::string& defaultName,
                                                           const std::string& wildcard) override;
    // Recorded as "save question <caption>|<text>".
    SaveChoice AskSaveChanges(const std::string& text, const std::string& caption) override;
    std::vector<std::string> Messages() const;
};

// Hands out fake handles and keeps every live mesh, so tests can look at what would be drawn.
class CountingUploader : public MeshUploader {
public:
    int prepares = 0;
    int uploads = 0;
    int repaints = 0;
    uint32_t nextHandle = 1;
    std::map<uint32_t, TriangleMesh> live;

    void Prepare() override { ++prepares; }
    void Upload(const TriangleMesh& mesh, SceneObject& object) override;
    void Upload(const TriangleMesh& mesh, GpuMesh& gpu) override;
    void Release(SceneObject& object) override;
    void Release(GpuMesh& gpu) override;
    void RequestRepaint() override { ++repaints; }

    // The mesh behind the handles, or nothing.
    const TriangleMesh* MeshOf(const GpuMesh& gpu) const;
};

} // namespace tavrel::test
