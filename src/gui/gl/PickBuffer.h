#pragma once

// The off-screen object-id buffer: one unsigned integer per pixel (part index + 1, 0 for
// background) with its own depth-stencil. Needs the owner's GL context current.

#include <epoxy/gl.h>

#include <cstdint>

namespace tavrel {

struct PickBuffer {
    GLuint pickFramebuffer = 0;
    GLuint pickTexture = 0;
    GLuint pickDepthStencil = 0;
    GLint pickWidth = 0;
    GLint pickHeight = 0;
    uint64_t generation = 0; // counts allocations: ids drawn into an older buffer are gone

    // Makes sure the objects exist with exactly this size (each at least 1); an incomplete
    // framebuffer is logged under `owner` and leaves no objects, so the next call retries.
    void Ensure(int width, int height, const char* owner);
    void Release();
    bool Exists() const { return pickFramebuffer != 0; }
};

} // namespace tavrel
