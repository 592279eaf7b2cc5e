#include "gui/gl/CanvasScenario.h"

#include "gl/GpuMeshes.h"

#include <wx/log.h>

#include <string>
#include <vector>

namespace tavrel::test {
namespace {

using GlResources = CanvasScenario;

// Keeps every error logged while it is the active target.
class LogRecorder : public wxLog {
public:
    struct Entry {
        std::string text, file, function;
    };
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
        if (level == wxLOG_Error) entries.push_back({message.ToStdString(), info.filename, info.func});
    }
};

TEST_F(GlResources, UploadKeepsTheOldMeshWhenTheDataIsNotWholeVertices) {
    ASSERT_TRUE(canvas->MakeCurrent());
    canvas->InitGLOnce();
    TriangleMesh good;
    good.vertices = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0};
    good.indices = {0, 1, 2};
    GpuMesh mesh;
    UploadMesh(good, mesh);
    ASSERT_NE(mesh.vertexArray, 0u);
    EXPECT_TRUE(mesh.valid);
    const GpuMesh before = mesh;

    TriangleMesh broken = good;
    broken.vertices.push_back(1.0f); // 19 floats
    UploadMesh(broken, mesh);
    EXPECT_EQ(mesh.vertexArray, before.vertexArray);
    EXPECT_EQ(mesh.indexCount, 3);

    DeleteGpuMesh(mesh);
    EXPECT_EQ(mesh.vertexArray, 0u);
    EXPECT_EQ(mesh.indexBuffer, 0u);
    EXPECT_FALSE(mesh.valid);
}

TEST_F(GlResources, PositionOnlyMeshesAreLitAsFacingUp) {
    // A wall facing the eye, given without normals.
    const glm::vec3 eye = canvas->GetCamera().Position();
    const glm::vec3 toEye = glm::normalize(glm::vec3(eye.x, 0.0f, eye.z));
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye)) * 15.0f;
    TriangleMesh wall;
    for (const glm::vec3 p : {-side + glm::vec3(0, -10, 0), side + glm::vec3(0, -10, 0), side + glm::vec3(0, 10, 0),
                              -side + glm::vec3(0, 10, 0)}) {
        wall.positions.insert(wall.positions.end(), {p.x, p.y, p.z});
    }
    wall.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    canvas->GetScene().parts.emplace_back();
    ASSERT_TRUE(canvas->MakeCurrent());
    canvas->InitGLOnce();
    UploadMesh(wall, canvas->GetScene().parts.back());
    const glm::vec3 probe{0, 5, 0};
    const glm::ivec3 facingUp = ExpectedLitColour(kPartColour, kSolidMaterial, {0, 1, 0}, probe, eye);
    EXPECT_TRUE(Near(Render().At(PixelOf(probe)), facingUp, 3));
}

TEST_F(GlResources, ShaderFailuresAreLoggedUnderTheOwnerAndFunction) {
    ASSERT_TRUE(canvas->MakeCurrent());
    canvas->InitGLOnce();
    auto* recorder = new LogRecorder;
    wxLog* previous = wxLog::SetActiveTarget(recorder);
    const GLuint vertex = Compile(GL_VERTEX_SHADER, "#version 330 core\nvoid main() { undefined(); }\n", "GLCanvas");
    const GLuint fragment =
        Compile(GL_FRAGMENT_SHADER, "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n", "FixtureCanvas");
    const GLuint program = Link(vertex, fragment, "GLCanvas");
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);

    ASSERT_EQ(recorder->entries.size(), 2u);
    EXPECT_EQ(recorder->entries[0].text.rfind("Shader compile error:\n", 0), 0u);
    EXPECT_EQ(recorder->entries[0].file, "GLCanvas");
    EXPECT_EQ(recorder->entries[0].function, "Compile");
    EXPECT_EQ(recorder->entries[1].text.rfind("Program link error:\n", 0), 0u);
    EXPECT_EQ(recorder->entries[1].function, "Link");
    EXPECT_NE(vertex, 0u) << "a failed shader is still returned";
    EXPECT_NE(program, 0u) << "a failed program is still returned";
    glDeleteProgram(program);
    delete recorder;
}

} // namespace
} // namespace tavrel::test
