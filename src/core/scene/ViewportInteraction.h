#pragma once

#include "scene/Scene.h"
#include "scene/AlignTool.h"
#include "scene/Camera.h"
#include "scene/InteractionMode.h"
#include "scene/ViewDrag.h"

#include <functional>
#include <optional>

namespace tavrel {

// Keys the editing viewport reacts to; everything else is Other.
enum class ViewportKey { Escape, Delete, A, C, V, Other };

// The translucent marker shown while placing a feature.
struct HoverMarker {
    int x = 0, y = 0;
    bool valid = false;
    std::optional<glm::vec3> point; // recomputed by RefreshHover
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
};

// Turns mouse, wheel and key input of the editing viewport into scene operations and
// camera gestures. GL-free: the canvas forwards its events and repaints when a
// method returns true.
class ViewportInteraction {
public:
    // Listens to the scene's removals for as long as it lives.
    ViewportInteraction(Scene& scene, Camera& camera);
    ~ViewportInteraction();
    ViewportInteraction(const ViewportInteraction&) = delete;
    ViewportInteraction& operator=(const ViewportInteraction&) = delete;

    // The part under a pixel, by the canvas's id buffer; -1 for none.
    std::function<int32_t(float x, float y)> pickPart;
    // The main window's tool-button reset: all toggles off, then SetMode(Select).
    std::function<void()> resetToolButtons;
    // The main window sets the sprue draft field by the chosen point's type.
    std::function<void(const InjectionPoint&)> setSprueDraftForInjectionPoint;

    void SetClientSize(int width, int height);
    void SetMode(InteractionMode mode);
    InteractionMode Mode() const { return mode; }

    bool ButtonDown(MouseButton button, int x, int y, DragModifiers modifiers);
    void ButtonUp(MouseButton button);
    bool Motion(int x, int y, DragModifiers modifiers);
    bool Wheel(int rotation, int wheelDelta);
    // True when the key was handled; other keys are passed on.
    bool KeyDown(ViewportKey key, DragModifiers modifiers);

    // Applies a pending edit drag; the canvas calls it at the start of each paint.
    void ApplyPendingDrag();
    // Recomputes the current placement mode's hover marker from its stored position.
    void RefreshHover();

    int32_t EditIndex() const { return editIndex; }
    // Drops everything that names a part or feature by index: the feature picked for
    // editing with its pending drag, the hover markers and the align faces.
    void ForgetPicks();
    const HoverMarker& Hover(InteractionMode placementMode) const;
    AlignTool& Align() { return align; }

private:
    void LeftClick(float x, float y, DragModifiers modifiers);
    void ClickSelect(float x, float y, DragModifiers modifiers);
    void ClickRemove(const Ray& ray);
    void ClickEdit(const Ray& ray);
    void ClickInjectionPoint(const Ray& ray);
    void ClearHovers();
    HoverMarker* HoverFor(InteractionMode m);
    std::optional<PartingHit> PartingHitAt(float x, float y);
    Ray RayAt(float x, float y);

    Scene& scene;
    Camera& camera;
    AlignTool align;
    int width = 1, height = 1;
    InteractionMode mode = InteractionMode::Select;
    ViewDrag drag;
    int32_t editIndex = -1;
    int dragX = 0, dragY = 0;
    bool dragPending = false;
    bool partsDragged = false; // since the left button went down
    bool featureDragged = false;
    HoverMarker ventHover, runnerHover, gateHover, ejectorHover;
    int alignHoverX = 0, alignHoverY = 0;
};

} // namespace tavrel
