#include "support/GuiTestSupport.h"

#include <epoxy/gl.h>

#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GLContext, CoreProfile33IsAvailableUnderTheTestDisplay) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gl", wxDefaultPosition, wxSize(320, 240));
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    auto* canvas = new wxGLCanvas(frame, attributes);
    tavrel::test::ShowAndSettle(frame);
    wxGLContextAttrs contextAttributes;
    contextAttributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
    {
        wxGLContext context(canvas, nullptr, &contextAttributes);
        ASSERT_TRUE(context.IsOK());
        ASSERT_TRUE(canvas->SetCurrent(context));
        GLint major = 0, minor = 0, profile = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_GE(major * 10 + minor, 33);
        EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
        const std::string glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
        EXPECT_GE(glsl.substr(0, 4), "3.30");
    }
    frame->Destroy();
    tavrel::test::PumpEvents();
}

} // namespace
