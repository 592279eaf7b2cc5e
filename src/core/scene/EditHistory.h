#pragma once

#include "document/SceneRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace tavrel {

class Scene;

inline constexpr size_t kHistoryDepth = 200;

// Undo and redo of whole design states, and whether the design differs from the one last
// saved or opened. Each state holds the scene's records; lists that did not change are
// shared with the neighbouring state and part geometry is shared with the scene, so a step
// costs the records it changed, never the models.
class EditHistory {
public:
    explicit EditHistory(size_t depth = kHistoryDepth);
    ~EditHistory();

    // A design starts (new, opened or restored): no steps, not modified.
    void Reset(const Scene& scene, const DesignSettings& settings);
    // Records the state after a finished edit as one step. A state equal to the current one
    // records nothing. Steps with the same non-empty merge key in a row become one step.
    void Commit(const std::string& step, const Scene& scene, const DesignSettings& settings,
                const std::string& mergeKey = {});
    // Put the previous (next) state back into the scene and the settings; false when there is none.
    bool Undo(Scene& scene, DesignSettings& settings);
    bool Redo(Scene& scene, DesignSettings& settings);

    // Called by undo and redo with the settings being restored, before the scene's records:
    // the host puts back what the scene reads while rebuilding (the feed dimensions).
    std::function<void(const DesignSettings&)> applySettings;

    bool CanUndo() const { return !undoSteps.empty(); }
    bool CanRedo() const { return !redoSteps.empty(); }
    // Names of the steps the next undo and redo would take back; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    size_t UndoCount() const { return undoSteps.size(); }

    bool IsModified() const { return currentId != savedId; }
    // The current state is the one on disk now.
    void MarkSaved() { savedId = currentId; }
    // The current state is on disk nowhere (a restored recovery file).
    void MarkUnsaved() { savedId = 0; }
    // Changes whenever the current state does (edit, undo, redo, reset).
    uint64_t Revision() const { return revision; }

    // Bytes the steps hold beyond what the scene holds itself: records, and geometry only
    // of parts that are no longer in the scene.
    size_t HeldBytes(const Scene& scene) const;

    struct State;

private:
    struct Step {
        std::string name;
        std::string mergeKey;
        std::shared_ptr<const State> state;
    };

    std::shared_ptr<const State> Capture(const Scene& scene, const DesignSettings& settings) const;
    void Apply(const State& state, Scene& scene, DesignSettings& settings);

    size_t depth;
    std::deque<Step> undoSteps; // oldest first; each holds the state before its edit
    std::deque<Step> redoSteps; // next first; each holds the state after its edit
    std::shared_ptr<const State> current;
    uint64_t currentId = 1;
    uint64_t savedId = 1;
    uint64_t nextId = 2;
    uint64_t revision = 0;
    bool lastWasCommit = false;
};

} // namespace tavrel
