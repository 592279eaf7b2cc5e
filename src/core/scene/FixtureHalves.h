#pragma once

#include "document/MeshUploader.h"
#include "scene/Scene.h"
#include "document/UserPrompts.h"
#include "scene/AlignTool.h"
#include "scene/Camera.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tavrel {

// What the fixture viewport knows of a half besides its mesh and placement.
struct FixtureHalfState {
    bool loaded = false; // a display mesh was uploaded
    bool visible = true;
    std::array<float, 3> boundsMin{0.0f, 0.0f, 0.0f}; // model space
    std::array<float, 3> boundsMax{0.0f, 0.0f, 0.0f};
};

// Mould Half A and Mould Half B of a fixture being authored: their meshes, placements,
// picking and Align Face. The halves are the two parts of a small scene, so the main
// viewport's flat-region and alignment operations apply to them unchanged.
class FixtureHalves {
public:
    static constexpr int kHalfA = 0;
    static constexpr int kHalfB = 1;

    FixtureHalves();

    // Placement (posX.., yaw/pitch/roll, scale), display handles and the welded mesh.
    SceneObject& Object(int half) { return scene.parts[half]; }
    const SceneObject& Object(int half) const { return scene.parts[half]; }
    FixtureHalfState& State(int half) { return states[half]; }
    const FixtureHalfState& State(int half) const { return states[half]; }
    glm::mat4 ModelMatrixOf(int half) const;
    bool BothLoaded() const { return states[kHalfA].loaded && states[kHalfB].loaded; }

    // Imports the model into the half; failures are shown and leave the half empty. A new
    // display mesh restarts the half at the identity placement.
    bool Load(int half, const std::string& path, UserPrompts& prompts, MeshUploader& uploader);
    // Back to the initial state: no mesh, identity placement, visible.
    void Reset(int half, MeshUploader& uploader);

    // The (half, triangle) nearest along the ray over the loaded, visible halves; triangles
    // seen from their back side are not hit.
    std::optional<std::pair<int, int32_t>> PickTriangle(const Ray& ray) const;

    // Points the camera at the union of the loaded halves' model boxes; false when none is loaded.
    bool Frame(Camera& camera) const;

    // Align Face: the flat face under the cursor. True when the highlight changed.
    bool Hover(const Ray& ray);
    void ClearHover();
    // Lays the clicked flat face on the ground plane y = 0; true when a half moved.
    bool ClickAlignFace(const Ray& ray);

    HoverFace hover;

private:
    Scene scene;
    std::array<FixtureHalfState, 2> states;
};

} // namespace tavrel
