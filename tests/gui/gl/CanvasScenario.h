#pragma once

#include "support/RecordingSeams.h"
#include "support/TestFiles.h"

#include "gl/GLCanvas.h"

#include <wx/frame.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavrel::test {

// One rendered frame read back from the canvas; rows counted from the top like pixels.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    glm::ivec3 At(int x, int y) const;
    glm::ivec3 At(glm::vec2 pixel) const;
    // Writes the frame as a PNG under ArtefactFolder().
    bool SavePng(const std::string& fileName) const;
};

// Paints one frame of the canvas and reads it back.
FramePixels RenderCanvasFrame(GLCanvas& canvas);

// A shown frame whose client area is exactly one editing GLCanvas of 640 x 480 pixels, with
// RecordingPrompts. The scene starts empty; parts and halves are boxes imported from STEP.
class CanvasScenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A box in model coordinates, imported as a part; returns its index.
    int32_t AddPartBox(const glm::vec3& min, const glm::vec3& size);
    // Half A above the parting plane, half B below, 120 x 30 x 100 mm each, centred in XZ.
    void AddFixtureHalves();
    glm::vec2 PixelOf(const glm::vec3& world);
    // Renders the frame as a paint would and reads the back buffer.
    FramePixels Render();
    // Sends a mouse event of the given type to the canvas at (x, y).
    void SendMouse(wxEventType type, int x, int y, bool leftHeld = false, bool middleHeld = false);
    // Sends a key-down event; true when the canvas handled it (did not pass it on).
    bool SendKey(int keyCode, bool control = false);

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    TempFolder folder;
    RecordingPrompts prompts;
    wxFrame* frame = nullptr;
    GLCanvas* canvas = nullptr;
    int notifications = 0;
};

// What the lit program computes for a surface point, in 0..255 per channel.
glm::ivec3 ExpectedLitColour(const glm::vec3& base, const LitMaterial& material, const glm::vec3& normal,
                             const glm::vec3& point, const glm::vec3& eye);

// True when every channel is within the tolerance.
bool Near(const glm::ivec3& a, const glm::ivec3& b, int tolerance);

} // namespace tavrel::test
