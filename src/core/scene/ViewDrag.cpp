/*
 * Turns button, motion and wheel events into camera pan, zoom and orbit. Track supplies the travel
 * between motions, and the held button then decides which camera call receives it.
 */
#include "scene/ViewDrag.h"

namespace tavrel {

void ViewDrag::ButtonDown(MouseButton button) {
    switch (button) {
    case MouseButton::Left: leftDown = true; break;
    case MouseButton::Middle: middleDown = true; break;
    case MouseButton::Right: rightDown = true; break;
    }
    lastValid = false;
}

void ViewDrag::ButtonUp(MouseButton button) {
    switch (button) {
    case MouseButton::Left: leftDown = false; break;
    case MouseButton::Middle: middleDown = false; break;
    case MouseButton::Right: rightDown = false; break;
    }
}

bool ViewDrag::IsDown(MouseButton button) const {
    switch (button) {
    case MouseButton::Left: return leftDown;
    case MouseButton::Middle: return middleDown;
    case MouseButton::Right: return rightDown;
    }
    return false;
}

std::optional<glm::vec2> ViewDrag::Track(int x, int y) {
    const bool hadPosition = lastValid;
    // Computed before the position is overwritten; it is meaningless until lastValid has been set,
    // hence the check below.
    const glm::vec2 travel(float(x - lastX), float(y - lastY));
    lastX = x;
    lastY = y;
    lastValid = true;
    if (!hadPosition) return std::nullopt;
    return travel;
}

bool ViewDrag::Motion(int x, int y, DragModifiers modifiers, Camera& camera) {
    // Tracked even with no button down, so the stored position stays current.
    const std::optional<glm::vec2> travel = Track(x, y);
    if (!travel || !AnyDown()) return false;
    // With several buttons held, middle wins over right and right over left.
    if (middleDown) {
        camera.Pan(travel->x, travel->y);
    } else if (rightDown) {
        camera.Zoom(kZoomPerPixel * travel->y);
    } else {
        LeftDrag(*travel, modifiers, camera);
    }
    return true;
}

void ViewDrag::LeftDrag(glm::vec2 travel, DragModifiers modifiers, Camera& camera) {
    if (modifiers.shift) {
        camera.Pan(travel.x, travel.y);
    } else if (modifiers.control) {
        camera.Zoom(kZoomPerPixel * travel.y);
    } else {
        camera.Orbit(travel.x, travel.y);
    }
}

bool ViewDrag::Wheel(int rotation, int wheelDelta, Camera& camera) {
    if (wheelDelta == 0) return false;
    // A rotation of 60 with a wheel delta of 120 zooms by half a unit.
    camera.Zoom(float(rotation) / float(wheelDelta));
    return true;
}

} // namespace tavrel
