#pragma once

// Shader programs of the 3D views and the lit-surface uniform helpers. Shared by the
// main viewport and the fixture editor's view. Every function needs the caller's GL
// context current.

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tavrel {

// `owner` names the canvas in the log ("GLCanvas", "FixtureCanvas"): GL set-up problems are
// the only thing logged, at error level, with the owner as source file and the function name.
void LogGlError(const char* owner, const char* function, const char* message);

// Compiles one stage; a failure is logged ("Shader compile error:\n<log>") and the shader
// is still returned.
GLuint Compile(GLenum type, const char* source, const char* owner);
// Links and deletes both shaders; a failure is logged ("Program link error:\n<log>") and the
// program is still returned (drawing with it produces nothing).
GLuint Link(GLuint vertexShader, GLuint fragmentShader, const char* owner);

// Lighting coefficients of one kind of surface.
struct LitMaterial {
    float ambient;
    float diffuse;
    float specular;
    float shininess;
};

inline constexpr LitMaterial kSolidMaterial{0.25f, 0.85f, 0.2f, 64.0f};
inline constexpr LitMaterial kMarkerMaterial{0.35f, 0.75f, 0.6f, 48.0f};
inline constexpr LitMaterial kFeatureMaterial{0.3f, 0.8f, 0.4f, 32.0f};
// Ambient only: the exact base colour, unlit.
inline constexpr LitMaterial kFlatMaterial{1.0f, 0.0f, 0.0f, 64.0f};

inline constexpr glm::vec3 kLightDirection{0.4364358f, 0.8728716f, 0.2182179f};
inline constexpr glm::vec3 kPartColour{0.8f, 0.8f, 0.85f};

// The lit surface program with its uniform locations, looked up once: a frame sets them
// tens of times, and a lookup by name costs more than the set.
struct LitProgram {
    GLuint program = 0;
    GLint model = -1, normalMatrix = -1, viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1;
    GLint baseColor = -1, alpha = -1, ambient = -1, diffuse = -1, specular = -1, shininess = -1;

    // The locations of a linked program (0 gives an empty one).
    static LitProgram Locate(GLuint program);
    explicit operator bool() const { return program != 0; }
};

void UseLitProgram(const LitProgram& lit, const glm::mat4& view, const glm::mat4& proj, const glm::vec3& eye,
                   const LitMaterial& material);
void SetLitMaterial(const LitProgram& lit, const LitMaterial& material);
// Also sets the normal matrix, so the vertex stage need not invert per vertex.
void SetLitModel(const LitProgram& lit, const glm::mat4& model);
void SetLitColour(const LitProgram& lit, const glm::vec3& colour, float alpha);

// The programs with their cached uniform locations.
struct ShaderPrograms {
    LitProgram litProgram;
    GLuint pickProgram = 0;
    GLint pickMvp = -1, pickObjectId = -1;
    GLuint outlineProgram = 0;
    GLint outlineIdTex = -1, outlineTargetId = -1, outlineTexSize = -1, outlineAlpha = -1, outlineThickness = -1;
    GLuint lineProgram = 0;
    GLint lineVp = -1, lineColor = -1;
    // Writes one id over the whole viewport: the outline's ids from the window's stencil.
    GLuint maskProgram = 0;
    GLint maskObjectId = -1;

    // Compiles and links all of them; failures are logged under `owner` and leave broken programs.
    void Create(const char* owner);
    void Release();
};

} // namespace tavrel
