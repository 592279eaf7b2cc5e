#include "gui/gl/CanvasScenario.h"

#include "support/TestShapes.h"
#include "support/GuiTestSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <wx/image.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace tavrel::test {

glm::ivec3 FramePixels::At(int x, int y) const {
    const size_t offset = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[offset], rgba[offset + 1], rgba[offset + 2]};
}

glm::ivec3 FramePixels::At(glm::vec2 pixel) const {
    return At(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
}

bool FramePixels::SavePng(const std::string& fileName) const {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const glm::ivec3 c = At(x, y);
            image.SetRGB(x, y, static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                         static_cast<unsigned char>(c.b));
        }
    }
    return image.SaveFile((ArtefactFolder() / fileName).string(), wxBITMAP_TYPE_PNG);
}

void CanvasScenario::SetUp() {
    frame = new wxFrame(nullptr, wxID_ANY, "viewport");
    canvas = new GLCanvas(frame, prompts);
    frame->SetClientSize(kWidth, kHeight);
    canvas->SetNotifyEdited([this] { ++notifications; });
    ShowAndSettle(frame);
    ASSERT_EQ(canvas->GetClientSize(), wxSize(kWidth, kHeight));
}

void CanvasScenario::TearDown() {
    frame->Destroy();
    PumpEvents();
}

int32_t CanvasScenario::AddPartBox(const glm::vec3& min, const glm::vec3& size) {
    const std::string path = folder.File("part" + std::to_string(canvas->GetScene().parts.size()) + ".step");
    EXPECT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(min.x, min.y, min.z), size.x, size.y, size.z).Shape(), path));
    canvas->GetScene().ImportModel(path);
    return static_cast<int32_t>(canvas->GetScene().parts.size()) - 1;
}

void CanvasScenario::AddFixtureHalves() {
    const std::string halfA = folder.File("half_a.step");
    const std::string halfB = folder.File("half_b.step");
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, 0, -50), 120, 30, 100).Shape(), halfA));
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-60, -30, -50), 120, 30, 100).Shape(), halfB));
    canvas->GetScene().ImportFixtureHalf(halfA, HalfTransform{});
    canvas->GetScene().ImportFixtureHalf(halfB, HalfTransform{});
}

glm::vec2 CanvasScenario::PixelOf(const glm::vec3& world) {
    const auto pixel = canvas->GetCamera().WorldToScreen(world, kWidth, kHeight);
    EXPECT_TRUE(pixel.has_value());
    return pixel.value_or(glm::vec2(-1.0f));
}

FramePixels RenderCanvasFrame(GLCanvas& canvas) {
    FramePixels pixels;
    if (!canvas.MakeCurrent()) {
        ADD_FAILURE() << "no GL context";
        return pixels;
    }
    canvas.RenderFrame();
    glFinish();
    canvas.GetClientSize(&pixels.width, &pixels.height);
    pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

FramePixels CanvasScenario::Render() { return RenderCanvasFrame(*canvas); }

void CanvasScenario::SendMouse(wxEventType type, int x, int y, bool leftHeld, bool middleHeld) {
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftHeld || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
    event.SetMiddleDown(middleHeld || type == wxEVT_MIDDLE_DOWN);
    if (type == wxEVT_MOUSEWHEEL) {
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
    }
    canvas->GetEventHandler()->ProcessEvent(event);
}

bool CanvasScenario::SendKey(int keyCode, bool control) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(canvas);
    event.m_keyCode = keyCode;
    event.SetControlDown(control);
    event.Skip(false);
    canvas->GetEventHandler()->ProcessEvent(event);
    return !event.GetSkipped();
}

glm::ivec3 ExpectedLitColour(const glm::vec3& base, const LitMaterial& material, const glm::vec3& normal,
                             const glm::vec3& point, const glm::vec3& eye) {
    const glm::vec3 n = glm::normalize(normal);
    const glm::vec3 l = glm::normalize(kLightDirection);
    const glm::vec3 v = glm::normalize(eye - point);
    const float ndotl = std::max(glm::dot(n, l), 0.0f);
    const float spec = std::pow(std::max(glm::dot(n, glm::normalize(l + v)), 0.0f), material.shininess);
    const glm::vec3 colour = base * (material.ambient + material.diffuse * ndotl) + glm::vec3(material.specular * spec);
    auto channel = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

bool Near(const glm::ivec3& a, const glm::ivec3& b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

} // namespace tavrel::test
