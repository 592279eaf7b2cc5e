#include "scene/SurfaceSize.h"

#include <algorithm>
#include <cmath>

namespace tavrel {

SurfaceSize MeasureSurface(int width, int height, double contentScale) {
    SurfaceSize surface;
    surface.scale = std::isfinite(contentScale) && contentScale > 0.0 ? contentScale : 1.0;
    surface.width = std::max(width, 1);
    surface.height = std::max(height, 1);
    auto pixels = [&](int logical) {
        // Capped well inside int: no display reaches it, and a wild scale cannot overflow.
        const double exact = std::min(std::round(logical * surface.scale), 1e8);
        return std::max(1, static_cast<int>(exact));
    };
    surface.pixelWidth = pixels(surface.width);
    surface.pixelHeight = pixels(surface.height);
    return surface;
}

std::optional<BackingPixel> PixelUnder(const SurfaceSize& surface, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || y < 0.0f) return std::nullopt;
    // Scaled by the two sizes' own ratio, so that the last logical unit lands on the last pixel.
    const double sx = double(surface.pixelWidth) / surface.width;
    const double sy = double(surface.pixelHeight) / surface.height;
    const double column = std::floor(double(x) * sx);
    const double fromTop = std::floor(double(y) * sy);
    if (column >= surface.pixelWidth || fromTop >= surface.pixelHeight) return std::nullopt;
    return BackingPixel{static_cast<int>(column), surface.pixelHeight - 1 - static_cast<int>(fromTop)};
}

} // namespace tavrel
