#include "gl/ShaderSources.h"

namespace tavrel::shaders {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vWorldNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vWorldNormal = normalize(uNormalMatrix * aNormal);
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vWorldNormal;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uBaseColor;
uniform float uAlpha;
uniform float uAmbient;
uniform float uDiffuse;
uniform float uSpecular;
uniform float uShininess;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vWorldNormal);
    vec3 l = normalize(uLightDir);
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndotl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), uShininess);
    vec3 colour = uBaseColor * (uAmbient + uDiffuse * ndotl) * uLightColor + uLightColor * uSpecular * spec;
    fragColor = vec4(colour, uAlpha);
}
)";

const char* const kIdVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPosition, 1.0); }
)";

const char* const kIdFragment = R"(#version 330 core
uniform uint uObjectId;
layout(location = 0) out uint outId;
void main() { outId = uObjectId; }
)";

const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vec2 uvs[3] = vec2[3](vec2(0.0, 0.0), vec2(2.0, 0.0), vec2(0.0, 2.0));
    vUv = uvs[gl_VertexID];
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

const char* const kOutlineFragment = R"(#version 330 core
in vec2 vUv;
uniform usampler2D uIdTex;
uniform uint uTargetId;
uniform ivec2 uTexSize;
uniform float uAlpha;
uniform int uThickness;
out vec4 fragColor;
uint idAt(ivec2 p) { return texelFetch(uIdTex, clamp(p, ivec2(0), uTexSize - 1), 0).r; }
void main() {
    ivec2 p = clamp(ivec2(vUv * vec2(uTexSize)), ivec2(0), uTexSize - 1);
    uint c = idAt(p);
    int t = max(uThickness, 1);
    uint l = idAt(p + ivec2(-t, 0));
    uint r = idAt(p + ivec2(t, 0));
    uint d = idAt(p + ivec2(0, -t));
    uint u = idAt(p + ivec2(0, t));
    bool edge;
    if (c == uTargetId) {
        edge = l != c || r != c || d != c || u != c;
    } else {
        edge = l == uTargetId || r == uTargetId || d == uTargetId || u == uTargetId;
    }
    if (!edge) discard;
    fragColor = vec4(1.0, 0.75, 0.2, uAlpha);
}
)";

const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uVP;
void main() { gl_Position = uVP * vec4(aPosition, 1.0); }
)";

const char* const kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

const char* const kGridVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vWorldPos;
void main() {
    vWorldPos = aPosition;
    gl_Position = uProj * uView * vec4(aPosition, 1.0);
}
)";

const char* const kGridFragment = R"(#version 330 core
in vec3 vWorldPos;
uniform float uMinorStep;
uniform float uMajorStep;
uniform vec2 uHalfExtents;
out vec4 fragColor;
float gridLine(float c, float s) {
    float x = c / s;
    float d = abs(fract(x - 0.5) - 0.5);
    float fw = fwidth(x);
    return 1.0 - smoothstep(0.0, fw, d);
}
void main() {
    if (abs(vWorldPos.x) > uHalfExtents.x || abs(vWorldPos.z) > uHalfExtents.y) discard;
    float minor = max(gridLine(vWorldPos.x, uMinorStep), gridLine(vWorldPos.z, uMinorStep));
    float major = max(gridLine(vWorldPos.x, uMajorStep), gridLine(vWorldPos.z, uMajorStep));
    float intensity = 0.25 * minor + 0.75 * major;
    fragColor = vec4(intensity, intensity, intensity, intensity);
}
)";

} // namespace tavrel::shaders
