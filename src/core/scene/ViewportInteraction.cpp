/*
 * Routes mouse and key input in the viewport to the scene, the camera or the align tool, depending
 * on the current mode. A left press acts at once: it selects, places, removes, or picks a feature
 * to edit. Motion then drags parts or the camera directly, but for features and hover markers it
 * only stores the cursor position. ApplyPendingDrag and RefreshHover do the picking for those
 * later, so several motions can share one pick. Releasing the left button records a finished drag
 * as a single step.
 */
#include "scene/ViewportInteraction.h"

#include <algorithm>
#include <limits>

namespace tavrel {
namespace {

using M = InteractionMode;

bool IsAlign(M m) { return m == M::AlignFace || m == M::AlignMidplane; }
// Relies on the edit modes being contiguous in the enum, from EditVent to EditEjector.
bool IsEdit(M m) { return m >= M::EditVent && m <= M::EditEjector; }

// Index of the point nearest to the ray within the limit, first found wins ties.
template <typename List, typename Position>
int32_t NearestToRay(const List& list, const Ray& ray, float limit, Position position) {
    int32_t best = -1;
    // Starting at the limit with a strict comparison means a point exactly at the limit is not
    // picked, and a NaN distance never wins.
    float bestDistance = limit;
    for (size_t i = 0; i < list.size(); ++i) {
        const float distance = RayDistance(ray, position(list[i]));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// Remove and edit modes share the same search, so both pick the same feature for the same ray.
// Returns -1 when nothing is within the radius or the mode has no feature list.
int32_t NearestFeature(const Scene& scene, M kind, const Ray& ray) {
    constexpr float kPickRadius = 3.0f;
    switch (kind) {
    case M::RemoveVent:
    case M::EditVent: return NearestToRay(scene.vents, ray, kPickRadius, [](const auto& v) { return v.pos; });
    case M::RemoveRunner:
    case M::EditRunner: return NearestToRay(scene.runnerPoints, ray, kPickRadius, [](const auto& r) { return r.pos; });
    case M::RemoveGate:
    case M::EditGate: return NearestToRay(scene.gates, ray, kPickRadius, [](const auto& g) { return g.pos; });
    case M::RemoveEjector:
    case M::EditEjector: return NearestToRay(scene.ejectors, ray, kPickRadius, [](const auto& e) { return e.pos; });
    default: return -1;
    }
}

} // namespace

ViewportInteraction::ViewportInteraction(Scene& scene, Camera& camera) : scene(scene), camera(camera), align(scene) {
    // The callback captures this, so the destructor has to clear it before the scene can call it
    // again. Stored indices such as editIndex may no longer fit once items are removed.
    scene.itemsRemoved = [this] { ForgetPicks(); };
}

ViewportInteraction::~ViewportInteraction() { scene.itemsRemoved = nullptr; }

void ViewportInteraction::SetClientSize(int w, int h) {
    width = w;
    height = h;
}

void ViewportInteraction::SetMode(InteractionMode next) {
    // Setting the same mode again keeps the picked feature and the align state.
    if (next != mode) {
        editIndex = -1;
        dragPending = false;
        if (mode == M::AlignFace) align.ClearHover();
        // Only the midplane tool keeps a first face between clicks, so leaving it drops that face
        // too.
        if (mode == M::AlignMidplane) {
            align.ClearHover();
            align.ClearFirstFace();
        }
    }
    mode = next;
}

Ray ViewportInteraction::RayAt(float x, float y) { return camera.ScreenRay(x, y, width, height); }

std::optional<PartingHit> ViewportInteraction::PartingHitAt(float x, float y) {
    const auto ground = camera.GroundPointUnderCursor(x, y, width, height);
    if (!ground) return std::nullopt;
    return scene.PickPartingEdge(*ground);
}

bool ViewportInteraction::ButtonDown(MouseButton button, int x, int y, DragModifiers modifiers) {
    // Comes first so that the old cursor position is forgotten before any click action, and the
    // first motion after the press yields no travel.
    drag.ButtonDown(button);
    switch (button) {
    case MouseButton::Left: LeftClick(float(x), float(y), modifiers); return true;
    case MouseButton::Middle: return false;
    // A right press cancels a first face in midplane mode; the result tells whether there was
    // something to cancel.
    case MouseButton::Right: return mode == M::AlignMidplane && align.CancelFirstFace();
    }
    return false;
}

void ViewportInteraction::ButtonUp(MouseButton button) {
    drag.ButtonUp(button);
    if (button != MouseButton::Left) return;
    // A whole drag is one step, however many motions it took.
    if (partsDragged) scene.RecordStep("Move Parts");
    if (featureDragged) {
        // Applies the last stored cursor position before the step is recorded; otherwise the step
        // would miss the end of the drag.
        ApplyPendingDrag();
        switch (mode) {
        case M::EditVent: scene.RecordStep("Move Vent"); break;
        case M::EditRunner: scene.RecordStep("Move Runner"); break;
        case M::EditGate: scene.RecordStep("Move Gate"); break;
        case M::EditEjector: scene.RecordStep("Move Ejector"); break;
        default: break;
        }
    }
    partsDragged = featureDragged = false;
}

HoverMarker* ViewportInteraction::HoverFor(InteractionMode m) {
    switch (m) {
    case M::PlaceVent: return &ventHover;
    case M::PlaceRunner: return &runnerHover;
    case M::PlaceGate: return &gateHover;
    case M::PlaceEjector: return &ejectorHover;
    default: return nullptr;
    }
}

// Modes without a marker get a shared, never valid one, so the returned reference always refers to
// a live object.
const HoverMarker& ViewportInteraction::Hover(InteractionMode placementMode) const {
    static const HoverMarker none;
    switch (placementMode) {
    case M::PlaceVent: return ventHover;
    case M::PlaceRunner: return runnerHover;
    case M::PlaceGate: return gateHover;
    case M::PlaceEjector: return ejectorHover;
    default: return none;
    }
}

void ViewportInteraction::ClearHovers() {
    ventHover.valid = runnerHover.valid = gateHover.valid = ejectorHover.valid = false;
}

// Handles drags first and hover second. The result says whether the view needs a repaint.
bool ViewportInteraction::Motion(int x, int y, DragModifiers modifiers) {
    auto trackHover = [&] {
        if (HoverMarker* hover = HoverFor(mode)) {
            hover->x = x;
            hover->y = y;
            hover->valid = true;
            return true;
        }
        if (IsAlign(mode)) {
            alignHoverX = x;
            alignHoverY = y;
            return true;
        }
        return false;
    };

    const std::optional<glm::vec2> travel = drag.Track(x, y);
    // Without a previous position there is no travel to drag by, but the hover marker can still
    // follow the cursor.
    if (!travel) return trackHover();

    bool changed = false;
    if (drag.IsDown(MouseButton::Middle)) {
        camera.Pan(travel->x, travel->y);
        changed = true;
    } else if (drag.IsDown(MouseButton::Right)) {
        camera.Zoom(ViewDrag::kZoomPerPixel * travel->y);
        changed = true;
    } else if (drag.IsDown(MouseButton::Left)) {
        // The range test needs the remove modes to be contiguous in the enum. An edit mode moves
        // the camera only when the press hit no feature.
        const bool cameraDrag = mode == M::Select || mode == M::PlaceVent || mode == M::PlaceRunner ||
                                mode == M::PlaceGate || (mode >= M::RemoveVent && mode <= M::RemoveSprue) ||
                                IsAlign(mode) || (IsEdit(mode) && editIndex < 0);
        // Tested before cameraDrag, which also includes Select: with parts selected a left drag
        // moves them, with none it moves the camera.
        if (mode == M::Select && !scene.selection.empty()) {
            scene.DragSelection(travel->x, travel->y, camera);
            partsDragged = true;
            changed = true;
        } else if (IsEdit(mode) && editIndex >= 0) {
            dragX = x;
            dragY = y;
            // Only the newest position is kept. Ten motions before the next ApplyPendingDrag cause
            // one pick and one move.
            dragPending = true;
            featureDragged = true;
            changed = true;
        } else if (cameraDrag) {
            ViewDrag::LeftDrag(*travel, modifiers, camera);
            changed = true;
        }
    }

    if (trackHover()) return true;
    // Read before clearing, so that a marker that was still showing gets one more repaint to
    // disappear.
    const bool anyHover = ventHover.valid || runnerHover.valid || gateHover.valid || ejectorHover.valid;
    ClearHovers();
    return changed || anyHover;
}

bool ViewportInteraction::Wheel(int rotation, int wheelDelta) { return ViewDrag::Wheel(rotation, wheelDelta, camera); }

bool ViewportInteraction::KeyDown(ViewportKey key, DragModifiers modifiers) {
    switch (key) {
    case ViewportKey::Escape:
        if (mode == M::Select) return false;
        // The mode is set directly here rather than through SetMode, so this call does the cleanup
        // that SetMode would do.
        ForgetPicks();
        mode = M::Select;
        if (resetToolButtons) resetToolButtons();
        return true;
    case ViewportKey::A:
        if (!modifiers.control || mode != M::Select) return false;
        scene.SelectAll();
        return true;
    case ViewportKey::C:
        if (!modifiers.control || mode != M::Select) return false;
        scene.CopySelection();
        return true;
    case ViewportKey::V:
        if (!modifiers.control || mode != M::Select) return false;
        scene.PasteClipboard();
        return true;
    case ViewportKey::Delete:
        // Unlike the Ctrl shortcuts, Delete is not limited to Select mode; it needs only a
        // non-empty selection.
        if (scene.selection.empty()) return false;
        scene.DeleteSelection();
        return true;
    case ViewportKey::Other: return false;
    }
    return false;
}

void ViewportInteraction::LeftClick(float x, float y, DragModifiers modifiers) {
    switch (mode) {
    case M::Select: ClickSelect(x, y, modifiers); break;
    case M::PlaceVent:
        if (const auto hit = PartingHitAt(x, y)) scene.PlaceVent(*hit);
        break;
    case M::PlaceRunner: {
        const auto ground = camera.GroundPointUnderCursor(x, y, width, height);
        // A runner is placed only where the ground point falls inside the mould outline; other
        // clicks are ignored.
        if (ground && scene.PointInOutline(ground->x, ground->z)) scene.PlaceRunner(*ground);
        break;
    }
    case M::PlaceGate:
        if (const auto hit = PartingHitAt(x, y)) scene.PlaceGate(*hit);
        break;
    case M::PlaceEjector:
        if (const auto point = scene.PickEjectorPoint(camera, width, height, x, y)) scene.PlaceEjector(*point);
        break;
    case M::RemoveVent:
    case M::RemoveRunner:
    case M::RemoveGate:
    case M::RemoveEjector: ClickRemove(RayAt(x, y)); break;
    case M::RemoveSprue:
        if (scene.sprue.hasSprue && RayDistance(RayAt(x, y), scene.sprue.worldPos) <= 4.5f) scene.ClearSprue();
        break;
    case M::EditVent:
    case M::EditRunner:
    case M::EditGate:
    case M::EditEjector: ClickEdit(RayAt(x, y)); break;
    case M::ChooseInjectionPoint: ClickInjectionPoint(RayAt(x, y)); break;
    case M::AlignFace: align.ClickAlignFace(RayAt(x, y)); break;
    case M::AlignMidplane: align.ClickAlignMidplane(RayAt(x, y)); break;
    case M::MoveTool:
    case M::RotateTool:
    case M::ScaleTool:
    case M::PatternTool: break;
    }
}

void ViewportInteraction::ClickSelect(float x, float y, DragModifiers modifiers) {
    // Without a pick callback each click counts as a miss.
    const int32_t picked = pickPart ? pickPart(x, y) : -1;
    std::vector<int32_t>& selection = scene.selection;
    const auto found = std::find(selection.begin(), selection.end(), picked);
    if (modifiers.control) {
        // A Ctrl click on empty space leaves the selection alone, while a plain one clears it.
        if (picked < 0) return;
        if (found != selection.end())
            selection.erase(found);
        else
            selection.push_back(picked);
    } else if (picked < 0) {
        selection.clear();
    } else if (found == selection.end()) {
        selection = {picked};
    }
}

void ViewportInteraction::ClickRemove(const Ray& ray) {
    const int32_t index = NearestFeature(scene, mode, ray);
    if (index < 0) return;
    switch (mode) {
    case M::RemoveVent: scene.RemoveVent(index); break;
    case M::RemoveRunner: scene.RemoveRunner(index); break;
    case M::RemoveGate: scene.RemoveGate(index); break;
    case M::RemoveEjector: scene.RemoveEjector(index); break;
    default: break;
    }
}

// A miss stores -1, which makes the following left drag move the camera instead.
void ViewportInteraction::ClickEdit(const Ray& ray) { editIndex = NearestFeature(scene, mode, ray); }

void ViewportInteraction::ClickInjectionPoint(const Ray& ray) {
    const std::optional<InjectionPoint> chosen = [&]() -> std::optional<InjectionPoint> {
        // Acts as both pick limit and running minimum: with distances 6, 4 and 5, only the second
        // point is accepted.
        float best = 5.25f;
        std::optional<InjectionPoint> nearest;
        for (const InjectionPoint& point : scene.injectionPoints) {
            const float distance = RayDistance(ray, scene.InjectionPointWorld(point));
            if (distance < best) {
                best = distance;
                nearest = point;
            }
        }
        return nearest;
    }();
    if (!chosen) return;
    // The active point and the sprue draft are set before PlaceSprue, which takes no arguments and
    // so gets neither from this call.
    scene.SetActiveInjectionPoint(*chosen);
    if (setSprueDraftForInjectionPoint) setSprueDraftForInjectionPoint(*chosen);
    scene.PlaceSprue();
    mode = M::Select;
    if (resetToolButtons) resetToolButtons();
}

// Drops what refers to scene items or cursor picks. It runs on Escape and whenever the scene calls
// itemsRemoved.
void ViewportInteraction::ForgetPicks() {
    editIndex = -1;
    dragPending = false;
    ClearHovers();
    align.ClearHover();
    align.ClearFirstFace();
}

void ViewportInteraction::ApplyPendingDrag() {
    if (!dragPending) return;
    // Cleared before the attempt, so a position that hits nothing is dropped and not retried.
    dragPending = false;
    if (editIndex < 0) return;
    const auto index = static_cast<size_t>(editIndex);
    switch (mode) {
    case M::EditVent:
        if (const auto hit = PartingHitAt(float(dragX), float(dragY))) scene.MoveVent(index, *hit);
        break;
    case M::EditRunner: {
        const auto ground = camera.GroundPointUnderCursor(float(dragX), float(dragY), width, height);
        // Outside the outline the runner stays where the last accepted position put it.
        if (ground && scene.PointInOutline(ground->x, ground->z)) scene.MoveRunner(index, *ground);
        break;
    }
    case M::EditGate:
        if (const auto hit = PartingHitAt(float(dragX), float(dragY))) scene.MoveGate(index, *hit);
        break;
    case M::EditEjector:
        if (const auto point = scene.PickEjectorPoint(camera, width, height, float(dragX), float(dragY))) {
            scene.MoveEjector(index, *point);
        }
        break;
    default: break;
    }
}

// Resolves the cursor position stored by Motion into a scene point, using the current camera and
// scene.
void ViewportInteraction::RefreshHover() {
    if (IsAlign(mode)) {
        align.Hover(RayAt(float(alignHoverX), float(alignHoverY)));
        return;
    }
    HoverMarker* hover = HoverFor(mode);
    if (!hover || !hover->valid) return;
    // Reset first so that a failed pick leaves no point, even though the marker itself stays
    // valid.
    hover->point.reset();
    switch (mode) {
    case M::PlaceVent:
    case M::PlaceGate:
        if (const auto hit = PartingHitAt(float(hover->x), float(hover->y))) {
            hover->point = hit->point;
            hover->normal = hit->normal;
        }
        break;
    case M::PlaceRunner: {
        const auto ground = camera.GroundPointUnderCursor(float(hover->x), float(hover->y), width, height);
        if (ground && scene.PointInOutline(ground->x, ground->z)) hover->point = *ground;
        break;
    }
    case M::PlaceEjector:
        hover->point = scene.PickEjectorPoint(camera, width, height, float(hover->x), float(hover->y));
        break;
    default: break;
    }
}

} // namespace tavrel
