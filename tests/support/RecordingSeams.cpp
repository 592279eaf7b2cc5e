#include "support/RecordingSeams.h"

namespace tavrel::test {
namespace {

const char* StyleName(MessageStyle style) {
    switch (style) {
    case MessageStyle::Error: return "Error";
    case MessageStyle::Warning: return "Warning";
    case MessageStyle::Information: return "Information";
    case MessageStyle::Question: return "Question";
    case MessageStyle::WarningQuestion: return "WarningQuestion";
    }
    return "?";
}

class RecordingProgress : public ProgressDisplay {
public:
    explicit RecordingProgress(std::vector<std::string>& events) : events(events) {}
    ~RecordingProgress() override { events.push_back("progress closed"); }
    void Update(int value, const std::string& message) override {
        events.push_back("progress " + std::to_string(value) + " " + message);
    }

private:
    std::vector<std::string>& events;
};

} // namespace

MessageAnswer RecordingPrompts::ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) {
    events.push_back(std::string("message ") + StyleName(style) + "|" + caption + "|" + text);
    return IsQuestion(style) ? answer : MessageAnswer::Ok;
}

SaveChoice RecordingPrompts::AskSaveChanges(const std::string& text, const std::string& caption) {
    events.push_back("save question " + caption + "|" + text);
    return saveChoice;
}

std::unique_ptr<ProgressDisplay> RecordingPrompts::OpenProgress(const std::string& title, const std::string& message,
                                                                int maximum) {
    events.push_back("progress open " + title + "|" + std::to_string(maximum) + "|" + message);
    return std::make_unique<RecordingProgress>(events);
}

std::optional<std::string> RecordingPrompts::ChooseSaveFile(const std::string& message,
                                                            const std::string& defaultFolder,
                                                            const std::string& defaultName,
                                                            const std::string& wildcard, OverwritePrompt overwrite) {
    events.push_back("save dialog " + message + "|" + defaultFolder + "|" + defaultName + "|" + wildcard +
                     (overwrite == OverwritePrompt::Ask ? "|ask overwrite" : ""));
    return fileChoice;
}

std::optional<SavedFileChoice> RecordingPrompts::ChooseSaveFileAndFilter(const std::string& message,
                                                                         const std::string& defaultFolder,
                                                                         const std::string& defaultName,
                                                                         const std::string& wildcard) {
    if (!ChooseSaveFile(message, defaultFolder, defaultName, wildcard, OverwritePrompt::None)) return std::nullopt;
    return SavedFileChoice{*fileChoice, filterChoice};
}

std::vector<std::string> RecordingPrompts::Messages() const {
    std::vector<std::string> messages;
    for (const std::string& e : events) {
        if (e.rfind("message ", 0) == 0) messages.push_back(e);
    }
    return messages;
}

void CountingUploader::Upload(const TriangleMesh& mesh, SceneObject& object) {
    ++uploads;
    live.erase(object.vertexArray);
    object.vertexArray = nextHandle++;
    object.indexCount = static_cast<uint32_t>(mesh.indices.size());
    live[object.vertexArray] = mesh;
}

void CountingUploader::Upload(const TriangleMesh& mesh, GpuMesh& gpu) {
    ++uploads;
    live.erase(gpu.vertexArray);
    gpu.vertexArray = nextHandle++;
    gpu.indexCount = static_cast<int32_t>(mesh.indices.size());
    gpu.valid = true;
    live[gpu.vertexArray] = mesh;
}

void CountingUploader::Release(SceneObject& object) {
    live.erase(object.vertexArray);
    object.vertexArray = object.vertexBuffer = object.indexBuffer = object.indexCount = 0;
}

void CountingUploader::Release(GpuMesh& gpu) {
    live.erase(gpu.vertexArray);
    gpu = GpuMesh{};
}

const TriangleMesh* CountingUploader::MeshOf(const GpuMesh& gpu) const {
    const auto it = live.find(gpu.vertexArray);
    return it == live.end() ? nullptr : &it->second;
}

} // namespace tavrel::test
