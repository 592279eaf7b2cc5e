#pragma once

// GLSL 330 core sources of the 3D views' programs.

namespace tavrel::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kIdVertex;
extern const char* const kIdFragment;
extern const char* const kFullscreenVertex;
extern const char* const kOutlineFragment;
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;
extern const char* const kGridVertex;
extern const char* const kGridFragment;

} // namespace tavrel::shaders
