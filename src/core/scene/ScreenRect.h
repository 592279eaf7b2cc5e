#pragma once

// Pixel rectangles of the backing store, as glScissor takes them: column and row from the
// bottom-left corner, the far edges exclusive. They bound where a part can cover pixels, so
// that full-screen passes and id renders can skip the rest of the window.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tavrel {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const PixelRect& other) const;
    bool Intersects(const PixelRect& other) const;
    // Grown by `pixels` on every side, then kept inside (0, 0, width, height).
    PixelRect Grown(int pixels, int width, int height) const;
    bool operator==(const PixelRect&) const = default;
};

PixelRect FullRect(int width, int height);
PixelRect Union(const PixelRect& a, const PixelRect& b);

// Model-space bounds of a point list (3 floats a point); nothing for an empty list.
struct Bounds3 {
    glm::vec3 min{0.0f}, max{0.0f};
    bool valid = false;
};
Bounds3 BoundsOf(const std::vector<float>& xyz);

// Every pixel whose centre the box can cover under `mvp` (model to clip space), kept inside
// the surface; the whole surface when a corner lies at or behind the eye plane (its image is
// then unbounded) or the bounds are unknown.
PixelRect ProjectedRect(const Bounds3& bounds, const glm::mat4& mvp, int width, int height);

} // namespace tavrel
