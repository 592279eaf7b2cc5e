#include "gl/CanvasDisplay.h"

namespace tavrel {

wxGLAttributes CanvasDisplayAttributes() {
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).SampleBuffers(1).Samplers(4).EndList();
    if (wxGLCanvas::IsDisplaySupported(attributes)) return attributes;
    wxGLAttributes plain;
    plain.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
    return plain;
}

SurfaceSize SurfaceOf(const wxWindow& window) {
    const wxSize client = window.GetClientSize();
    return MeasureSurface(client.x, client.y, window.GetContentScaleFactor());
}

} // namespace tavrel
