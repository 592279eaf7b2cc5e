#pragma once

#include "scene/Camera.h"

#include <glm/vec2.hpp>

#include <optional>

namespace tavrel {

enum class MouseButton { Left, Middle, Right };

struct DragModifiers {
    bool shift = false;
    bool control = false;
};

// Button and drag bookkeeping of a 3D view, fed with plain event data by the canvas,
// which keeps the mouse capture and the repaint to itself.
class ViewDrag {
public:
    // Right drags and Ctrl+left drags zoom by this amount per pixel of downward travel.
    static constexpr float kZoomPerPixel = 0.05f;

    // A press also forgets the last position, so the first motion after it moves nothing.
    void ButtonDown(MouseButton button);
    void ButtonUp(MouseButton button);
    bool IsDown(MouseButton button) const;
    bool AnyDown() const { return leftDown || middleDown || rightDown; }

    // Stores the position and returns the travel since the previous one, or nothing
    // when there was no valid previous position.
    std::optional<glm::vec2> Track(int x, int y);

    // A motion event of a view-only canvas: middle drag pans, right drag zooms, left drag
    // is LeftDrag. Returns whether the camera changed and the view needs a repaint.
    bool Motion(int x, int y, DragModifiers modifiers, Camera& camera);

    // Left drag: Shift pans, else Ctrl zooms, else orbit.
    static void LeftDrag(glm::vec2 travel, DragModifiers modifiers, Camera& camera);

    // One notch of the given wheel delta zooms by one unit; a zero delta is ignored
    // (returns false, nothing to repaint).
    static bool Wheel(int rotation, int wheelDelta, Camera& camera);

private:
    bool leftDown = false;
    bool middleDown = false;
    bool rightDown = false;
    int lastX = 0;
    int lastY = 0;
    bool lastValid = false;
};

} // namespace tavrel
