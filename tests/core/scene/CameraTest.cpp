/*
 * Checks an orbit camera and the mouse-drag logic that steers it, mostly against hand-worked
 * numbers or a second camera driven directly. The camera stores a target, a distance and two
 * angles, and its eye position, axes, matrices and cursor rays follow from them. ViewDrag
 * remembers the held buttons and the last pointer position, and turns pointer moves made with a
 * button down into changes of the camera passed in. A press clears that position, so a drag needs
 * one Motion call to set a reference before a second one can move the camera.
 */
#include "scene/Camera.h"
#include "scene/ViewDrag.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

// This 4:3 size differs from the camera's default 16:9 aspect, so pixel results below depend on
// the aspect being refreshed from the size passed in. The centre pixel is (400, 300).
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The tolerance applies to each axis by itself, so the distance between the two points may reach
// about 1.7 times the tolerance.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The length of the cross product is the perpendicular distance only while the direction has unit
// length. It measures to the infinite line, so a point behind the ray's origin can also give zero.
float DistanceToRay(const Ray& ray, const glm::vec3& point) {
    return glm::length(glm::cross(point - ray.origin, ray.direction));
}

TEST(Camera, DefaultsLookDownAtTheOriginFromAbove) {
    const Camera camera;
    EXPECT_EQ(camera.target, glm::vec3(0.0f));
    EXPECT_EQ(camera.distance, 350.0f);
    EXPECT_EQ(camera.yaw, 45.0f);
    EXPECT_EQ(camera.pitch, -35.0f);
    EXPECT_EQ(camera.worldUp, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.fovY, 45.0f);
    EXPECT_FLOAT_EQ(camera.aspect, 1.7777778f);
    EXPECT_EQ(camera.nearPlane, 0.1f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_EQ(camera.rotateSpeed, 0.15f);
    EXPECT_EQ(camera.panSpeed, 0.0025f);
    EXPECT_EQ(camera.zoomSpeed, 0.08f);
    EXPECT_EQ(camera.minDistance, 0.02f);
    EXPECT_EQ(camera.maxDistance, 5000.0f);

    // The eye sits at target minus forward times distance. With yaw 45 and pitch -35, forward is
    // (cos 35 * cos 45, -sin 35, cos 35 * sin 45), about (0.579, -0.574, 0.579), and -350 times
    // that gives the numbers here.
    ExpectNear(camera.Position(), {-202.73f, 200.75f, -202.73f}, 0.01f);
    EXPECT_NEAR(glm::length(camera.Forward()), 1.0f, 1e-6f);
}

TEST(Camera, RightAndUpFrameTheViewDirection) {
    Camera camera;
    camera.target = {12.0f, -3.0f, 40.0f};
    // The outer values are the pitch limits that Orbit clamps to, where forward is closest to the
    // vertical and the right vector is hardest to keep accurate.
    for (const float pitch : {-89.0f, -35.0f, 0.0f, 60.0f, 89.0f}) {
        camera.pitch = pitch;
        const glm::vec3 f = camera.Forward(), r = camera.Right(), u = camera.Up();
        EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(u), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(r, f), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(u, f), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(r, u), 0.0f, 1e-5f);
        EXPECT_NEAR(r.y, 0.0f, 1e-5f) << "right stays horizontal";
        EXPECT_GT(u.y, 0.0f) << "up never turns upside down";
    }
}

TEST(Camera, ViewMatrixPutsTheEyeAtTheOriginLookingDownMinusZ) {
    Camera camera;
    camera.target = {5.0f, 1.0f, -7.0f};
    camera.yaw = 130.0f;
    camera.pitch = 20.0f;
    const glm::mat4 view = camera.ViewMatrix();
    ExpectNear(glm::vec3(view * glm::vec4(camera.Position(), 1.0f)), glm::vec3(0.0f), 1e-3f);
    // The view looks along minus Z, so a target straight ahead of the eye lands on the Z axis at
    // minus the distance.
    ExpectNear(glm::vec3(view * glm::vec4(camera.target, 1.0f)), {0.0f, 0.0f, -camera.distance}, 1e-3f);
    // Rows of the rotation part are right, up and minus forward.
    const glm::vec3 rows[3] = {camera.Right(), camera.Up(), -camera.Forward()};
    for (int row = 0; row < 3; ++row) {
        // glm stores matrices by column, so view[col][row] with a fixed row picks out one row.
        ExpectNear(glm::vec3(view[0][row], view[1][row], view[2][row]), rows[row], 1e-5f);
    }
    EXPECT_EQ(glm::vec4(view[0][3], view[1][3], view[2][3], view[3][3]), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Camera, ProjectionMatrixIsTheGlPerspective) {
    Camera camera;
    camera.fovY = 60.0f;
    camera.aspect = 2.0f;
    camera.nearPlane = 1.0f;
    camera.farPlane = 101.0f;
    const glm::mat4 p = camera.ProjectionMatrix();
    // Half of the 60 degree field of view, converted to radians. t is about 0.577, which makes the
    // two scale entries about 0.866 across and 1.732 down.
    const float t = std::tan(30.0f * 0.017453292f);
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float expected = 0.0f;
            if (row == 0 && col == 0) expected = 1.0f / (2.0f * t);
            if (row == 1 && col == 1) expected = 1.0f / t;
            // With near 1 and far 101 this is (far + near) / (near - far), and the entry in column
            // 3 is 2 * far * near / (near - far). Together they map the near plane to depth -1 and
            // the far plane to +1.
            if (row == 2 && col == 2) expected = -102.0f / 100.0f;
            if (row == 2 && col == 3) expected = -202.0f / 100.0f;
            // This entry copies minus the view-space z into clip w, so w is positive in front of
            // the eye.
            if (row == 3 && col == 2) expected = -1.0f;
            EXPECT_NEAR(p[col][row], expected, 1e-5f) << "row " << row << " col " << col;
        }
    }
}

TEST(Camera, OrbitTurnsYawFreelyAndClampsPitch) {
    struct Case {
        float dx, dy, yaw, pitch;
    };
    // Yaw 495 and -45 stay as they are, not wrapped into a turn.
    const std::vector<Case> cases = {
        {10.0f, 20.0f, 46.5f, -32.0f},   {0.0f, 1000.0f, 45.0f, 89.0f},   {0.0f, -1000.0f, 45.0f, -89.0f},
        {3000.0f, 0.0f, 495.0f, -35.0f}, {-600.0f, 0.0f, -45.0f, -35.0f},
    };
    // Each pixel turns the view by rotateSpeed, 0.15 degrees: 10 across takes yaw from 45 to 46.5,
    // and 20 down takes pitch from -35 to -32. 3000 pixels add 450 degrees of yaw. A fresh camera
    // per case keeps the turns from adding up.
    for (const Case& c : cases) {
        Camera camera;
        camera.Orbit(c.dx, c.dy);
        EXPECT_FLOAT_EQ(camera.yaw, c.yaw) << c.dx << ", " << c.dy;
        EXPECT_FLOAT_EQ(camera.pitch, c.pitch) << c.dx << ", " << c.dy;
    }
    Camera atPole;
    atPole.Orbit(0.0f, 5000.0f);
    EXPECT_EQ(atPole.pitch, 89.0f);
    // At a pitch of 90 forward would be parallel to world up, their cross product would vanish and
    // normalising it would give NaN. Stopping at 89 keeps every matrix entry finite.
    const glm::mat4 view = atPole.ViewMatrix();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(std::isfinite(view[col][row]));
    }
}

TEST(Camera, ZoomIsExponentialAndClamped) {
    Camera camera;
    for (int notch = 0; notch < 10; ++notch)
        camera.Zoom(1.0f);
    // Each notch multiplies the distance by exp(-zoomSpeed), so ten notches at 0.08 multiply it by
    // exp(-0.8), about 0.449.
    EXPECT_NEAR(camera.distance, 350.0f * std::exp(-0.8f), 1e-3f);
    EXPECT_NEAR(camera.distance, 157.27f, 0.01f);

    // Exponents add up, so two notches back from ten leave eight: -0.8 + 0.16 = -0.64. Zooming in
    // and out by equal amounts cancels, apart from rounding.
    camera.Zoom(-2.0f);
    EXPECT_NEAR(camera.distance, 350.0f * std::exp(-0.64f), 1e-3f) << "negative amounts move the eye away";

    camera.Zoom(1000.0f);
    EXPECT_EQ(camera.distance, 0.02f);
    // A repeat at the limit must not shrink the distance further. It also must not reach zero,
    // because scaling could never bring it back from there.
    camera.Zoom(1000.0f);
    EXPECT_EQ(camera.distance, 0.02f);
    camera.Zoom(-1000.0f);
    EXPECT_EQ(camera.distance, 5000.0f);
}

TEST(Camera, PanMovesTheTargetAgainstTheDragScaledByDistance) {
    Camera near;
    near.Pan(10.0f, 0.0f);
    const glm::vec3 right = Camera().Right();
    // 10 pixels * 0.0025 * 350 is a shift of 8.75 units. The target starts at the origin, so its
    // new position is the shift itself.
    ExpectNear(near.target, -right * (10.0f * 0.0025f * 350.0f), 1e-5f);

    Camera down;
    down.Pan(0.0f, 10.0f);
    EXPECT_LT(down.target.y, 0.0f) << "dragging down moves the target down";
    ExpectNear(down.target, -Camera().Up() * (10.0f * 0.0025f * 350.0f), 1e-5f);

    Camera far;
    far.distance = 3500.0f;
    far.Pan(10.0f, -4.0f);
    Camera reference;
    reference.Pan(10.0f, -4.0f);
    // Ten times the distance gives ten times the shift, which keeps the drag in proportion to what
    // the view shows.
    ExpectNear(far.target, reference.target * 10.0f, 1e-4f);
}

TEST(Camera, AspectFollowsTheClientSizeWithFloors) {
    struct Case {
        int width, height;
        float aspect;
    };
    const std::vector<Case> cases = {
        {800, 600, 800.0f / 600.0f}, {640, 0, 640.0f}, {0, 0, 1.0f}, {-5, 10, 0.1f}, {1, 5000, 0.001f},
    };
    // Width and height are each raised to at least 1 before dividing, so 640 x 0 gives 640 and -5
    // x 10 gives 1 / 10. The quotient then has its own floor: 1 / 5000 is 0.0002 and becomes
    // 0.001.
    for (const Case& c : cases) {
        Camera camera;
        camera.UpdateAspect(c.width, c.height);
        EXPECT_FLOAT_EQ(camera.aspect, c.aspect) << c.width << " x " << c.height;
    }
    Camera queried;
    // The query changes the camera it is called on, which is why tests that cast rays use a camera
    // that is not const.
    queried.ScreenRay(10.0f, 10.0f, 300, 100);
    EXPECT_FLOAT_EQ(queried.aspect, 3.0f) << "a ray query updates the aspect first";
}

TEST(Camera, CentreRayStartsAtTheNearPlaneAndHitsTheTarget) {
    Camera camera;
    camera.target = {30.0f, 0.0f, -20.0f};
    camera.yaw = 200.0f;
    const Ray ray = camera.ScreenRay(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    ExpectNear(ray.direction, camera.Forward(), 1e-4f);
    ExpectNear(ray.origin, camera.Position() + camera.Forward() * camera.nearPlane, 1e-3f);
    // Unprojecting through a single-precision inverse with near 0.1 and far 1000 is good
    // to a few hundredths of a millimetre at this distance.
    EXPECT_LT(DistanceToRay(ray, camera.target), 0.05f);

    // The ground is the plane y = 0. The target has y = 0 and lies on the centre ray, so the
    // ground hit must be the target.
    const std::optional<glm::vec3> ground =
        camera.GroundPointUnderCursor(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight);
    ASSERT_TRUE(ground);
    ExpectNear(*ground, camera.target, 0.1f);
}

TEST(Camera, ScreenCornersMapToTheMatchingSidesOfTheView) {
    const Camera reference;
    Camera camera;
    const Ray topLeft = camera.ScreenRay(0.0f, 0.0f, kWidth, kHeight);
    const Ray bottomRight = camera.ScreenRay(float(kWidth), float(kHeight), kWidth, kHeight);
    // Pixel (0, 0) is the top left and y grows downwards, so its ray leans against Right and along
    // Up. The bottom right corner has both signs reversed.
    EXPECT_LT(glm::dot(topLeft.direction, reference.Right()), 0.0f);
    EXPECT_GT(glm::dot(topLeft.direction, reference.Up()), 0.0f);
    EXPECT_GT(glm::dot(bottomRight.direction, reference.Right()), 0.0f);
    EXPECT_LT(glm::dot(bottomRight.direction, reference.Up()), 0.0f);
    // The vertical field of view spans the full height.
    const Ray top = camera.ScreenRay(kWidth / 2.0f, 0.0f, kWidth, kHeight);
    const Ray bottom = camera.ScreenRay(kWidth / 2.0f, float(kHeight), kWidth, kHeight);
    // Both directions have unit length, so the arc cosine of their dot product is the angle
    // between them.
    EXPECT_NEAR(std::acos(glm::dot(top.direction, bottom.direction)), 45.0f * 0.017453292f, 5e-4f);
}

TEST(Camera, WorldToScreenInvertsScreenRay) {
    // Single-precision unprojection drifts by a fraction of a pixel as the eye moves away.
    struct Case {
        float yaw, pitch, distance;
        glm::vec3 target;
        int width, height;
        float pixelTolerance;
    };
    const std::vector<Case> cases = {
        {45.0f, -35.0f, 350.0f, {0.0f, 0.0f, 0.0f}, 800, 600, 0.2f},
        {-120.0f, 10.0f, 80.0f, {10.0f, -5.0f, 3.0f}, 1024, 300, 0.1f},
        {400.0f, -80.0f, 900.0f, {-50.0f, 0.0f, 25.0f}, 200, 900, 0.5f},
    };
    const glm::vec2 pixels[] = {{0.0f, 0.0f}, {17.0f, 123.0f}, {150.5f, 80.25f}, {199.0f, 299.0f}};
    // The sizes cover a wide, a tall and an ordinary window, and yaw 400 checks an angle beyond a
    // full turn.
    for (const Case& c : cases) {
        Camera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.distance = c.distance;
        camera.target = c.target;
        for (const glm::vec2& pixel : pixels) {
            const Ray ray = camera.ScreenRay(pixel.x, pixel.y, c.width, c.height);
            // Any point along the ray must project back to the same pixel, so the depth is free.
            // Taking it as a share of the distance keeps it in front of the eye in every case.
            const glm::vec3 point = ray.origin + ray.direction * (0.3f * c.distance);
            const std::optional<glm::vec2> back = camera.WorldToScreen(point, c.width, c.height);
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->x, pixel.x, c.pixelTolerance) << "yaw " << c.yaw;
            EXPECT_NEAR(back->y, pixel.y, c.pixelTolerance) << "yaw " << c.yaw;
        }
        const std::optional<glm::vec2> targetPixel = camera.WorldToScreen(c.target, c.width, c.height);
        ASSERT_TRUE(targetPixel);
        EXPECT_NEAR(targetPixel->x, c.width / 2.0f, 0.05f);
        EXPECT_NEAR(targetPixel->y, c.height / 2.0f, 0.05f);
    }
}

TEST(Camera, WorldToScreenHasNoPixelBehindTheEye) {
    Camera camera;
    const glm::vec3 eye = camera.Position();
    EXPECT_FALSE(camera.WorldToScreen(eye - camera.Forward() * 10.0f, kWidth, kHeight));
    // This point is only 0.01 behind the eye but 10 to the side. Its clip w is -0.01, and dividing
    // by that would yield finite coordinates for something that cannot be seen.
    EXPECT_FALSE(camera.WorldToScreen(eye + camera.Right() * 10.0f - camera.Forward() * 0.01f, kWidth, kHeight));
    EXPECT_TRUE(camera.WorldToScreen(eye + camera.Forward() * 10.0f, kWidth, kHeight));
}

TEST(Camera, GroundPointNeedsTheGroundInFrontOfTheEye) {
    Camera camera;
    camera.pitch = -5.0f; // the upper part of the view looks above the horizon
    // The top row looks half the field of view above the centre: -5 + 22.5 = 17.5 degrees upwards.
    // From an eye about 30 units above the ground that ray never comes down to y = 0.
    EXPECT_FALSE(camera.GroundPointUnderCursor(kWidth / 2.0f, 0.0f, kWidth, kHeight));
    const std::optional<glm::vec3> below =
        camera.GroundPointUnderCursor(kWidth / 2.0f, kHeight - 1.0f, kWidth, kHeight);
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->y, 0.0f, 1e-3f);
    EXPECT_LT(DistanceToRay(camera.ScreenRay(kWidth / 2.0f, kHeight - 1.0f, kWidth, kHeight), *below), 1e-2f);

    // With the eye below the ground, only looking up finds it.
    Camera underneath;
    // At pitch 30 the eye is at y = -400 - 350 * 0.5 = -575, so the upward centre ray crosses y =
    // 0.
    underneath.target = {0.0f, -400.0f, 0.0f};
    underneath.pitch = 30.0f;
    const std::optional<glm::vec3> fromBelow =
        underneath.GroundPointUnderCursor(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight);
    ASSERT_TRUE(fromBelow);
    EXPECT_NEAR(fromBelow->y, 0.0f, 1e-2f);
    // The eye moves to y = -225, still under the ground, but now looks down and away from it.
    underneath.pitch = -30.0f;
    EXPECT_FALSE(underneath.GroundPointUnderCursor(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight));
}

// The view-only gesture table.

void ExpectSameCamera(const Camera& actual, const Camera& expected) {
    // Only the state that gestures change is compared; speeds, limits and projection settings are
    // not. Exact equality works because both cameras go through the same arithmetic.
    EXPECT_EQ(actual.target, expected.target);
    EXPECT_EQ(actual.distance, expected.distance);
    EXPECT_EQ(actual.yaw, expected.yaw);
    EXPECT_EQ(actual.pitch, expected.pitch);
}

enum class Gesture { Orbit, Pan, Zoom };

TEST(ViewDrag, GestureTableWithButtonPrecedenceAndModifiers) {
    struct Case {
        std::vector<MouseButton> held;
        DragModifiers modifiers;
        Gesture gesture;
    };
    using B = MouseButton;
    const std::vector<Case> cases = {
        {{B::Left}, {false, false}, Gesture::Orbit},
        {{B::Left}, {true, false}, Gesture::Pan},
        {{B::Left}, {false, true}, Gesture::Zoom},
        {{B::Left}, {true, true}, Gesture::Pan}, // Shift before Ctrl
        {{B::Middle}, {false, false}, Gesture::Pan},
        {{B::Middle}, {false, true}, Gesture::Pan},
        {{B::Right}, {false, false}, Gesture::Zoom},
        {{B::Right}, {true, false}, Gesture::Zoom},
        {{B::Left, B::Right}, {false, false}, Gesture::Zoom},
        {{B::Right, B::Middle}, {false, false}, Gesture::Pan},
        {{B::Left, B::Middle, B::Right}, {false, true}, Gesture::Pan},
    };
    const float dx = 7.0f, dy = -12.0f;
    // Middle wins over Right and Right over Left, whatever the order of the presses. Modifiers,
    // listed as Shift then Ctrl, matter only when Left decides the gesture.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Camera camera;
        ViewDrag drag;
        for (MouseButton button : c.held)
            drag.ButtonDown(button);
        // The first move after a press has no earlier position to measure from, so it reports no
        // change.
        EXPECT_FALSE(drag.Motion(100, 100, c.modifiers, camera)) << "case " << i;
        ExpectSameCamera(camera, Camera());
        EXPECT_TRUE(drag.Motion(100 + int(dx), 100 + int(dy), c.modifiers, camera)) << "case " << i;

        Camera expected;
        switch (c.gesture) {
        case Gesture::Orbit: expected.Orbit(dx, dy); break;
        case Gesture::Pan: expected.Pan(dx, dy); break;
        // Each pixel counts as 0.05 of a notch: dy = -12 gives exp(0.048), so 350 grows to about
        // 367. The comparison is exact, so regrouping these factors could change the last bit and
        // fail it.
        case Gesture::Zoom: expected.distance *= std::exp(dy * (-0.05f) * expected.zoomSpeed); break;
        }
        SCOPED_TRACE("case " + std::to_string(i));
        ExpectSameCamera(camera, expected);
    }
}

TEST(ViewDrag, DraggingDownZoomsIn) {
    Camera camera;
    ViewDrag drag;
    drag.ButtonDown(MouseButton::Right);
    drag.Motion(0, 0, {}, camera);
    drag.Motion(0, 40, {}, camera);
    EXPECT_NEAR(camera.distance, 350.0f * std::exp(-40.0f * 0.05f * 0.08f), 1e-3f);
    // The step is 99960 pixels, an exponent of about -400. In single precision the factor
    // underflows to zero, and the minimum distance takes over.
    drag.Motion(0, 100000, {}, camera);
    EXPECT_EQ(camera.distance, 0.02f) << "clamped like Zoom";
}

TEST(ViewDrag, PositionBookkeeping) {
    Camera camera;
    ViewDrag drag;
    // Moving without a button only remembers where the pointer is.
    EXPECT_FALSE(drag.Motion(10, 10, {}, camera));
    EXPECT_FALSE(drag.Motion(60, 30, {}, camera));
    ExpectSameCamera(camera, Camera());

    // A press forgets the position: the jump from (60, 30) to (200, 200) does not orbit.
    drag.ButtonDown(MouseButton::Left);
    EXPECT_TRUE(drag.IsDown(MouseButton::Left));
    EXPECT_FALSE(drag.Motion(200, 200, {}, camera));
    ExpectSameCamera(camera, Camera());
    // Measured from (200, 200), this move is 10 right and 10 up, so yaw becomes 46.5 and pitch
    // -36.5.
    EXPECT_TRUE(drag.Motion(210, 190, {}, camera));
    Camera expected;
    expected.Orbit(10.0f, -10.0f);
    ExpectSameCamera(camera, expected);

    // After release the stored position stays valid but nothing moves the camera.
    drag.ButtonUp(MouseButton::Left);
    EXPECT_FALSE(drag.AnyDown());
    EXPECT_FALSE(drag.Motion(300, 300, {}, camera));
    ExpectSameCamera(camera, expected);
    // Track returns the step from the last stored position, here (300, 300), which the move
    // without a button had recorded.
    EXPECT_EQ(drag.Track(305, 290), glm::vec2(5.0f, -10.0f));
}

TEST(ViewDrag, ReleasingOneButtonKeepsTheOthers) {
    Camera camera;
    ViewDrag drag;
    drag.ButtonDown(MouseButton::Middle);
    drag.ButtonDown(MouseButton::Left);
    drag.ButtonUp(MouseButton::Middle);
    EXPECT_FALSE(drag.IsDown(MouseButton::Middle));
    EXPECT_TRUE(drag.IsDown(MouseButton::Left));
    drag.Motion(0, 0, {}, camera);
    drag.Motion(20, 0, {}, camera);
    Camera expected;
    // While both were held Middle would have panned; with it released, Left takes over and 20
    // pixels add 3 degrees of yaw.
    expected.Orbit(20.0f, 0.0f);
    ExpectSameCamera(camera, expected);
}

TEST(ViewDrag, WheelZoomsByNotches) {
    struct Case {
        int rotation, delta;
        bool repaint;
        float distance;
    };
    const std::vector<Case> cases = {
        {120, 120, true, 350.0f * 0.9231163f},
        {-240, 120, true, 350.0f * std::exp(0.16f)},
        {60, 120, true, 350.0f * std::exp(-0.04f)}, // a half notch of a fine wheel
        {120, 0, false, 350.0f},
    };
    // The notch count is rotation / delta, and a positive count moves closer. 60 / 120 must stay
    // 0.5, as integer division would drop it to zero. A delta of 0 gives no count, so the distance
    // stays and no repaint is requested.
    for (const Case& c : cases) {
        Camera camera;
        EXPECT_EQ(ViewDrag::Wheel(c.rotation, c.delta, camera), c.repaint);
        EXPECT_NEAR(camera.distance, c.distance, 1e-3f) << c.rotation << " / " << c.delta;
    }
}

} // namespace
} // namespace tavrel
