#pragma once

#include "support/RecordingSeams.h"
#include "support/TestFiles.h"

#include "scene/Scene.h"
#include "scene/ViewportInteraction.h"

#include <gtest/gtest.h>

namespace tavrel::test {

// A fixture of two blocks meeting at the parting plane (half A above y = 0, half B
// below, 120 x 100 mm in XZ), a 20 x 10 x 20 mm part box centred on the origin, the
// default camera and an 800 x 600 viewport. Clicks are given as world points and sent
// to the pixel the camera shows them at.
class SceneScenario : public ::testing::Test {
protected:
    void SetUp() override;

    // Sends a left click (press and release) at the pixel of a world point.
    void ClickAt(const glm::vec3& world, DragModifiers modifiers = {});
    glm::vec2 PixelOf(const glm::vec3& world);
    // Imports another part box (model coordinates) and returns its index.
    int32_t AddPartBox(const glm::vec3& min, const glm::vec3& size);

    TempFolder folder;
    RecordingPrompts prompts;
    CountingUploader uploader;
    Scene scene{prompts, uploader};
    Camera camera;
    ViewportInteraction view{scene, camera};
    int notifications = 0;
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
};

} // namespace tavrel::test
