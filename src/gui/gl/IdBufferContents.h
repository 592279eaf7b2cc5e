#pragma once

// What the object-id buffer holds, so that a frame or a click can reuse an id render made
// for the same camera and parts instead of drawing every part again.

#include "scene/ScreenRect.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace tavrel {

// One part as the id render saw it.
struct IdPartStamp {
    uint32_t vertexArray = 0;
    uint32_t indexCount = 0;
    glm::mat4 model{1.0f};
    bool operator==(const IdPartStamp&) const = default;
};

// Everything an id render depends on.
struct IdBufferKey {
    glm::mat4 viewProj{0.0f};
    int width = 0, height = 0;
    uint64_t bufferGeneration = 0; // of the framebuffer; a new one holds nothing
    uint64_t meshGeneration = 0;   // of the uploaded meshes; names of deleted ones are reused
    std::vector<IdPartStamp> parts;
    bool operator==(const IdBufferKey&) const = default;
};

// Inside `region` the buffer holds the id of the front-most part at every pixel; outside it
// holds anything.
struct IdBufferContents {
    bool valid = false;
    IdBufferKey key;
    PixelRect region;

    bool Serves(const IdBufferKey& wanted, const PixelRect& needed) const {
        return valid && region.Contains(needed) && key == wanted;
    }
};

} // namespace tavrel
