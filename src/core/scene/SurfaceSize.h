#pragma once

#include <optional>

namespace tavrel {

// A canvas in both of its units. Mouse positions, rays and the camera's aspect use the
// logical size; glViewport, GL buffers and pixel reads use the backing store, which on a
// high-density display holds `scale` device pixels per logical unit.
struct SurfaceSize {
    int width = 1, height = 1;           // logical, at least 1
    int pixelWidth = 1, pixelHeight = 1; // backing store, at least 1
    double scale = 1.0;
};

// The backing size of a client area with the toolkit's content scale; a scale that is
// not a positive finite number counts as 1.
SurfaceSize MeasureSurface(int width, int height, double contentScale);

// A backing-store pixel as GL addresses it: column from the left, row from the bottom.
struct BackingPixel {
    int column = 0;
    int row = 0;
};

// The backing pixel under a logical position, or nothing outside the canvas.
std::optional<BackingPixel> PixelUnder(const SurfaceSize& surface, float x, float y);

} // namespace tavrel
