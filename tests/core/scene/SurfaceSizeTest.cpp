#include "scene/SurfaceSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tavrel {
namespace {

struct SizeCase {
    int width, height;
    double scale;
    int pixelWidth, pixelHeight;
    double usedScale;
};

TEST(SurfaceSize, TheBackingStoreIsTheClientSizeTimesTheContentScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<SizeCase> cases = {
        {640, 480, 1.0, 640, 480, 1.0},  {640, 480, 2.0, 1280, 960, 2.0}, {640, 480, 1.5, 960, 720, 1.5},
        {801, 601, 1.5, 1202, 902, 1.5}, {1, 1, 1.25, 1, 1, 1.25},        {0, -5, 2.0, 2, 2, 2.0},
        {640, 480, 0.0, 640, 480, 1.0},  {640, 480, -2.0, 640, 480, 1.0}, {640, 480, nan, 640, 480, 1.0},
        {300, 200, 3.0, 900, 600, 3.0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        const SurfaceSize s = MeasureSurface(c.width, c.height, c.scale);
        EXPECT_EQ(s.width, std::max(c.width, 1));
        EXPECT_EQ(s.height, std::max(c.height, 1));
        EXPECT_EQ(s.pixelWidth, c.pixelWidth);
        EXPECT_EQ(s.pixelHeight, c.pixelHeight);
        EXPECT_EQ(s.scale, c.usedScale);
    }
}

struct PixelCase {
    double scale;
    float x, y;
    bool inside;
    int column, row;
};

TEST(SurfaceSize, ALogicalPositionFindsItsBackingPixelCountedFromTheBottom) {
    // A 640 x 480 client area.
    const std::vector<PixelCase> cases = {
        {1.0, 0.0f, 0.0f, true, 0, 479},   {1.0, 639.5f, 479.5f, true, 639, 0},   {1.0, 320.0f, 240.0f, true, 320, 239},
        {2.0, 0.5f, 0.5f, true, 1, 958},   {2.0, 320.5f, 240.5f, true, 641, 478}, {2.0, 639.5f, 479.5f, true, 1279, 0},
        {1.5, 0.5f, 0.5f, true, 0, 719},   {1.5, 100.5f, 10.5f, true, 150, 704},  {1.5, 639.5f, 479.5f, true, 959, 0},
        {2.0, 640.0f, 10.0f, false, 0, 0}, {2.0, 10.0f, 480.0f, false, 0, 0},     {1.0, -0.5f, 10.0f, false, 0, 0},
        {1.5, 10.0f, -0.01f, false, 0, 0},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") at " << c.scale);
        const auto pixel = PixelUnder(MeasureSurface(640, 480, c.scale), c.x, c.y);
        ASSERT_EQ(pixel.has_value(), c.inside);
        if (!pixel) continue;
        EXPECT_EQ(pixel->column, c.column);
        EXPECT_EQ(pixel->row, c.row);
    }
    EXPECT_FALSE(PixelUnder(MeasureSurface(640, 480, 2.0), std::nanf(""), 10.0f));
}

TEST(SurfaceSize, EveryLogicalPixelCentreLandsInsideItsOwnBackingPixels) {
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const SurfaceSize s = MeasureSurface(97, 53, scale);
        for (int x = 0; x < s.width; ++x) {
            const auto pixel = PixelUnder(s, float(x) + 0.5f, 0.5f);
            ASSERT_TRUE(pixel) << scale << " " << x;
            // The backing pixel's own logical span contains the logical pixel's centre.
            const double left = pixel->column / (double(s.pixelWidth) / s.width);
            const double right = (pixel->column + 1) / (double(s.pixelWidth) / s.width);
            EXPECT_LE(left, x + 0.5) << scale << " " << x;
            EXPECT_GT(right, x + 0.5) << scale << " " << x;
        }
    }
}

} // namespace
} // namespace tavrel
