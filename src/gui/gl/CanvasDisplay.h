#pragma once

// What the main and the fixture canvas share about their window: the pixel format they
// ask for and the size of what they draw into.

#include "scene/SurfaceSize.h"

#include <epoxy/gl.h>

#include <wx/glcanvas.h>

namespace tavrel {

// RGBA, double buffer, depth 24, stencil 8 and 4x multisampling; without multisampling
// where the display offers none, rather than no window at all.
wxGLAttributes CanvasDisplayAttributes();

// The client area in logical units and its backing store in device pixels.
SurfaceSize SurfaceOf(const wxWindow& window);

} // namespace tavrel
