#include "gl/GlPrograms.h"

#include "gl/ShaderSources.h"

#include <wx/log.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <string>

namespace tavrel {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    log.resize(static_cast<size_t>(written));
    return log;
}

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* owner) {
    return Link(Compile(GL_VERTEX_SHADER, vertexSource, owner), Compile(GL_FRAGMENT_SHADER, fragmentSource, owner),
                owner);
}

void DeleteProgram(GLuint& program) {
    if (program) glDeleteProgram(program);
    program = 0;
}

GLint Location(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

} // namespace

void LogGlError(const char* owner, const char* function, const char* message) {
    wxLogger(wxLOG_Error, owner, 0, function, wxLOG_COMPONENT).Log("%s", message);
}

GLuint Compile(GLenum type, const char* source, const char* owner) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) LogGlError(owner, "Compile", ("Shader compile error:\n" + InfoLog(shader, false)).c_str());
    return shader;
}

GLuint Link(GLuint vertexShader, GLuint fragmentShader, const char* owner) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) LogGlError(owner, "Link", ("Program link error:\n" + InfoLog(program, true)).c_str());
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

LitProgram LitProgram::Locate(GLuint program) {
    LitProgram lit;
    if (!program) return lit;
    lit.program = program;
    lit.model = Location(program, "uModel");
    lit.normalMatrix = Location(program, "uNormalMatrix");
    lit.viewProj = Location(program, "uViewProj");

    lit.cameraPos = Location(program, "uCameraPos");
    lit.lightDir = Location(program, "uLightDir");
    lit.lightColor = Location(program, "uLightColor");
    lit.baseColor = Location(program, "uBaseColor");
    lit.alpha = Location(program, "uAlpha");
    lit.ambient = Location(program, "uAmbient");
    lit.diffuse = Location(program, "uDiffuse");
    lit.specular = Location(program, "uSpecular");
    lit.shininess = Location(program, "uShininess");
    return lit;
}

void UseLitProgram(const LitProgram& lit, const glm::mat4& view, const glm::mat4& proj, const glm::vec3& eye,
                   const LitMaterial& material) {
    glUseProgram(lit.program);
    // Once here rather than for every vertex.
    const glm::mat4 viewProj = proj * view;
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(lit.cameraPos, 1, glm::value_ptr(eye));
    glUniform3fv(lit.lightDir, 1, glm::value_ptr(kLightDirection));
    glUniform3f(lit.lightColor, 1.0f, 1.0f, 1.0f);
    SetLitMaterial(lit, material);
    SetLitModel(lit, glm::mat4(1.0f));
}

void SetLitMaterial(const LitProgram& lit, const LitMaterial& material) {
    glUniform1f(lit.ambient, material.ambient);
    glUniform1f(lit.diffuse, material.diffuse);
    glUniform1f(lit.specular, material.specular);
    glUniform1f(lit.shininess, material.shininess);
}

void SetLitModel(const LitProgram& lit, const glm::mat4& model) {
    // The inverse transpose keeps normals right under non-uniform scale and mirroring.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

void SetLitColour(const LitProgram& lit, const glm::vec3& colour, float alpha) {
    glUniform3fv(lit.baseColor, 1, glm::value_ptr(colour));
    glUniform1f(lit.alpha, alpha);
}

void ShaderPrograms::Create(const char* owner) {
    litProgram = LitProgram::Locate(BuildProgram(shaders::kLitVertex, shaders::kLitFragment, owner));

    pickProgram = BuildProgram(shaders::kIdVertex, shaders::kIdFragment, owner);
    pickMvp = Location(pickProgram, "uMVP");
    pickObjectId = Location(pickProgram, "uObjectId");

    outlineProgram = BuildProgram(shaders::kFullscreenVertex, shaders::kOutlineFragment, owner);
    outlineIdTex = Location(outlineProgram, "uIdTex");
    outlineTargetId = Location(outlineProgram, "uTargetId");
    outlineTexSize = Location(outlineProgram, "uTexSize");
    outlineAlpha = Location(outlineProgram, "uAlpha");
    outlineThickness = Location(outlineProgram, "uThickness");

    lineProgram = BuildProgram(shaders::kFlatVertex, shaders::kFlatFragment, owner);
    lineVp = Location(lineProgram, "uVP");
    lineColor = Location(lineProgram, "uColor");

    maskProgram = BuildProgram(shaders::kFullscreenVertex, shaders::kIdFragment, owner);
    maskObjectId = Location(maskProgram, "uObjectId");
}

void ShaderPrograms::Release() {
    DeleteProgram(litProgram.program);
    litProgram = LitProgram{};
    DeleteProgram(pickProgram);
    DeleteProgram(outlineProgram);
    DeleteProgram(lineProgram);
    DeleteProgram(maskProgram);
}

} // namespace tavrel
