#pragma once

#include "scene/Scene.h"
#include "scene/Camera.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrel {

// The flat face under the cursor in the align modes.
struct HoverFace {
    int32_t part = -1;
    int32_t triangle = -1;
    std::vector<int32_t> region;
    glm::vec3 normal{0.0f};       // model space
    std::vector<float> highlight; // world-space corners, nine floats per triangle
};

// The first face picked in Align Midplane, kept until the second click on the same part.
struct MidplaneFirstFace {
    bool chosen = false;
    int32_t part = -1;
    std::vector<int32_t> triangles;
    glm::vec3 nA{0.0f}; // model space
    glm::vec3 cA{0.0f}; // model space
    std::vector<float> highlight;
};

// State and clicks of the Align Face and Align Midplane modes. The canvas feeds it rays
// and draws the two highlight lists; `version` changes whenever either list does.
class AlignTool {
public:
    explicit AlignTool(Scene& scene);

    // Refreshes the hovered face when the cursor is over another triangle or has left the parts.
    void Hover(const Ray& ray);
    // Lays the clicked flat face on the parting plane.
    void ClickAlignFace(const Ray& ray);
    // The first click chooses a face; a second one on the same part lays the midplane
    // between both faces on the parting plane; clicks on other parts are ignored.
    void ClickAlignMidplane(const Ray& ray);
    // The right press while a first face is chosen; false when there was none.
    bool CancelFirstFace();
    void ClearHover();
    void ClearFirstFace();

    HoverFace hoverFace;
    MidplaneFirstFace midplaneFirstFace;
    uint64_t version = 0;

private:
    struct PickedRegion {
        int32_t part;
        std::vector<int32_t> triangles;
        glm::vec3 normal;
    };
    std::optional<PickedRegion> PickRegion(const Ray& ray);

    Scene& scene;
};

} // namespace tavrel
