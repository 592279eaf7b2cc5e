/*
 * Does the arithmetic on half-open pixel rectangles and turns a model-space box into the screen
 * area it may cover. BoundsOf supplies the box and ProjectedRect projects its eight corners,
 * falling back to the full surface when no finite bound can be given.
 */
#include "scene/ScreenRect.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace tavrel {

bool PixelRect::Contains(const PixelRect& other) const {
    return other.Empty() || (x0 <= other.x0 && y0 <= other.y0 && x1 >= other.x1 && y1 >= other.y1);
}

bool PixelRect::Intersects(const PixelRect& other) const {
    // Far edges are exclusive, so columns 0 to 10 and 10 to 20 only touch and do not intersect.
    return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
}

PixelRect PixelRect::Grown(int pixels, int width, int height) const {
    // Growing an empty rectangle would otherwise make it cover pixels.
    if (Empty()) return *this;
    return {std::max(0, x0 - pixels), std::max(0, y0 - pixels), std::min(width, x1 + pixels),
            std::min(height, y1 + pixels)};
}

PixelRect FullRect(int width, int height) { return {0, 0, std::max(width, 0), std::max(height, 0)}; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Bounds3 BoundsOf(const std::vector<float>& xyz) {
    Bounds3 bounds;
    // An incomplete triple at the end is ignored.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const glm::vec3 p(xyz[i], xyz[i + 1], xyz[i + 2]);
        // The first point seeds both corners, which keeps the default origin out of the bounds.
        bounds.min = bounds.valid ? glm::min(bounds.min, p) : p;
        bounds.max = bounds.valid ? glm::max(bounds.max, p) : p;
        bounds.valid = true;
    }
    return bounds;
}

PixelRect ProjectedRect(const Bounds3& bounds, const glm::mat4& mvp, int width, int height) {
    const PixelRect full = FullRect(width, height);
    if (!bounds.valid) return full;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? bounds.max.x : bounds.min.x, (corner & 2) ? bounds.max.y : bounds.min.y,
                          (corner & 4) ? bounds.max.z : bounds.min.z);
        const glm::vec4 clip = mvp * glm::vec4(p, 1.0f);
        // Negated so that a NaN w also takes the full surface.
        if (!(clip.w > 1e-6f)) return full;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * float(width);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * float(height);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // One pixel of slack on each side absorbs the rounding of the rasteriser.
    const auto clampTo = [](float v, int limit) { return int(std::clamp(v, -1.0f, float(limit) + 1.0f)); };
    // Clamped before the int conversion, which huge values would overflow. On a wide enough
    // surface, x from 10.3 to 20.2 gives 9 to 23, the last column being 22.
    const PixelRect rect{clampTo(std::floor(minX) - 1.0f, width), clampTo(std::floor(minY) - 1.0f, height),
                         clampTo(std::ceil(maxX) + 2.0f, width), clampTo(std::ceil(maxY) + 2.0f, height)};
    // A box wholly off the surface ends up empty: left of it, x0 is 0 and x1 is -1.
    return PixelRect{std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, width), std::min(rect.y1, height)};
}

} // namespace tavrel
