#include "gl/GridRenderer.h"

#include "gl/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

namespace tavrel {
namespace {

// The grid has its own quiet compile: a failure only means there is no grid.
GLuint CompileQuietly(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

} // namespace

bool GridRenderer::Init() {
    if (ready) return true;
    const GLuint vertexShader = CompileQuietly(GL_VERTEX_SHADER, shaders::kGridVertex);
    const GLuint fragmentShader = CompileQuietly(GL_FRAGMENT_SHADER, shaders::kGridFragment);
    if (!vertexShader || !fragmentShader) {
        if (vertexShader) glDeleteShader(vertexShader);
        if (fragmentShader) glDeleteShader(fragmentShader);
        return false;
    }
    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertexShader);
    glAttachShader(linked, fragmentShader);
    glLinkProgram(linked);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(linked);
        program = 0;
        return false;
    }
    program = linked;

    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const float quad[] = {-hx, 0.0f, -hz, hx, 0.0f, -hz, hx, 0.0f, hz, -hx, 0.0f, hz};
    const GLuint indices[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    viewLocation = glGetUniformLocation(program, "uView");
    projLocation = glGetUniformLocation(program, "uProj");
    minorLocation = glGetUniformLocation(program, "uMinorStep");
    majorLocation = glGetUniformLocation(program, "uMajorStep");
    halfExtentsLocation = glGetUniformLocation(program, "uHalfExtents");
    ready = true;
    return true;
}

void GridRenderer::Draw(const glm::mat4& view, const glm::mat4& proj) {
    if (!ready) return;
    glUseProgram(program);
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(projLocation, 1, GL_FALSE, glm::value_ptr(proj));
    glUniform1f(minorLocation, minorStep);
    glUniform1f(majorLocation, majorStep);
    glUniform2f(halfExtentsLocation, sizeX * 0.5f, sizeZ * 0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

void GridRenderer::Release() {
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (program) glDeleteProgram(program);
    indexBuffer = vertexBuffer = vertexArray = program = 0;
    ready = false;
}

} // namespace tavrel
