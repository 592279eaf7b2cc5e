#include "gl/GLCanvas.h"

#include "gl/CanvasDisplay.h"

#include <wx/dcclient.h>

namespace tavrel {
namespace {

ViewportKey KeyOf(const wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE: return ViewportKey::Escape;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return ViewportKey::Delete;
    case 'A': return ViewportKey::A;
    case 'C': return ViewportKey::C;
    case 'V': return ViewportKey::V;
    default: return ViewportKey::Other;
    }
}

MouseButton ButtonOf(const wxMouseEvent& event) {
    if (event.Button(wxMOUSE_BTN_MIDDLE)) return MouseButton::Middle;
    if (event.Button(wxMOUSE_BTN_RIGHT)) return MouseButton::Right;
    return MouseButton::Left;
}

wxStockCursor CursorOf(InteractionMode mode) {
    using M = InteractionMode;
    switch (mode) {
    case M::Select: return wxCURSOR_ARROW;
    case M::MoveTool: return wxCURSOR_SIZING;
    case M::RotateTool:
    case M::PlaceVent:
    case M::PlaceRunner:
    case M::PlaceGate:
    case M::PlaceEjector: return wxCURSOR_CROSS;
    case M::ScaleTool: return wxCURSOR_SIZENS;
    default: return wxCURSOR_HAND;
    }
}

} // namespace

void GLCanvas::BindEvents() {
    Bind(wxEVT_PAINT, &GLCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &GLCanvas::OnSize, this);
    // A quick second press arrives as a double click; it is a press like any other.
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                            wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION}) {
        Bind(type, &GLCanvas::OnMouse, this);
    }
    Bind(wxEVT_MOUSEWHEEL, &GLCanvas::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &GLCanvas::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GLCanvas::OnCaptureLost, this);
    Bind(wxEVT_IDLE, &GLCanvas::OnIdle, this);
}

SurfaceSize GLCanvas::Surface() const { return SurfaceOf(*this); }

void GLCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!MakeCurrent()) return;
    RenderFrame();
    SwapBuffers();
}

void GLCanvas::OnSize(wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
}

bool GLCanvas::ApplyMotion(int x, int y, DragModifiers modifiers) {
    // Mouse positions are logical, as the camera's rays are.
    const SurfaceSize surface = Surface();
    interaction.SetClientSize(surface.width, surface.height);
    const bool repaint = previewMode ? viewDrag.Motion(x, y, modifiers, camera) : interaction.Motion(x, y, modifiers);
    motionAwaitsPaint = motionAwaitsPaint || repaint;
    return repaint;
}

void GLCanvas::FlushPendingMotion() {
    if (!pendingMotion) return;
    const PendingMotion motion = *pendingMotion;
    pendingMotion.reset();
    if (ApplyMotion(motion.x, motion.y, motion.modifiers)) Refresh(false);
    if (interaction.Mode() != cursorMode) UpdateCursor();
}

void GLCanvas::OnIdle(wxIdleEvent& event) {
    FlushPendingMotion();
    event.Skip();
}

void GLCanvas::OnMouse(wxMouseEvent& event) {
    const DragModifiers modifiers{event.ShiftDown(), event.ControlDown()};
    const int x = event.GetX(), y = event.GetY();
    if (event.Moving() || event.Dragging()) {
        if (motionAwaitsPaint)
            pendingMotion = PendingMotion{x, y, modifiers};
        else if (ApplyMotion(x, y, modifiers))
            Refresh(false);
        if (interaction.Mode() != cursorMode) UpdateCursor();
        event.Skip();
        return;
    }
    // Other input sees every motion before it.
    FlushPendingMotion();
    const SurfaceSize surface = Surface();
    interaction.SetClientSize(surface.width, surface.height);
    bool repaint = false;

    if (event.ButtonDown() || event.ButtonDClick()) {
        SetFocus();
        // Keep receiving the drag when the cursor leaves the window.
        if (!HasCapture()) CaptureMouse();
        if (previewMode)
            viewDrag.ButtonDown(ButtonOf(event));
        else
            repaint = interaction.ButtonDown(ButtonOf(event), x, y, modifiers);
        // The first motion of the new drag only sets its anchor: it must not be replaced.
        motionAwaitsPaint = false;
    } else if (event.ButtonUp()) {
        if (previewMode)
            viewDrag.ButtonUp(ButtonOf(event));
        else
            interaction.ButtonUp(ButtonOf(event));
        const bool othersHeld = (event.LeftIsDown() && !event.LeftUp()) ||
                                (event.MiddleIsDown() && !event.MiddleUp()) ||
                                (event.RightIsDown() && !event.RightUp());
        if (!othersHeld && HasCapture()) ReleaseMouse();
    }

    if (repaint) Refresh(false);
    if (interaction.Mode() != cursorMode) UpdateCursor();
    event.Skip();
}

void GLCanvas::OnWheel(wxMouseEvent& event) {
    FlushPendingMotion();
    const bool changed = previewMode ? ViewDrag::Wheel(event.GetWheelRotation(), event.GetWheelDelta(), camera)
                                     : interaction.Wheel(event.GetWheelRotation(), event.GetWheelDelta());
    if (changed) Refresh(false);
    event.Skip();
}

void GLCanvas::OnKeyDown(wxKeyEvent& event) {
    FlushPendingMotion();
    if (previewMode) {
        event.Skip();
        return;
    }
    const SurfaceSize surface = Surface();
    interaction.SetClientSize(surface.width, surface.height);
    if (!interaction.KeyDown(KeyOf(event), DragModifiers{event.ShiftDown(), event.ControlDown()})) {
        event.Skip();
        return;
    }
    if (interaction.Mode() != cursorMode) UpdateCursor();
    Refresh(false);
}

void GLCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    FlushPendingMotion();
    for (const MouseButton button : {MouseButton::Left, MouseButton::Middle, MouseButton::Right}) {
        if (previewMode)
            viewDrag.ButtonUp(button);
        else
            interaction.ButtonUp(button);
    }
}

void GLCanvas::UpdateCursor() {
    cursorMode = interaction.Mode();
    if (cursorMode == InteractionMode::PatternTool || static_cast<int32_t>(cursorMode) > 20) return;
    SetCursor(wxCursor(CursorOf(cursorMode)));
}

} // namespace tavrel
