#include "scene/Scene.h"
#include "geometry/RenderMesh.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

constexpr float kTwoPi = 6.28318531f;
const char* const kNeedsOneSelected = "Pattern requires exactly one object to be selected.";
// Every copy is built at once on the GUI thread: a typo in a count must not exhaust memory.
constexpr int64_t kPartsWithoutQuestion = 500;
constexpr int64_t kMostParts = 10000;

// Where one copy goes and how it is turned and mirrored.
struct CopyPlacement {
    float posX = 0.0f;
    float posZ = 0.0f;
    float yaw = 0.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
};

// What every copy takes from the source part; its own position, yaw and mirroring come later.
SceneObject CopyTemplate(const SceneObject& source) {
    SceneObject copy;
    copy.isPart = source.isPart;
    copy.sourcePath = source.sourcePath;
    copy.shape = source.shape;
    copy.hasSolid = source.hasSolid;
    copy.findings = source.findings;
    copy.positions = source.positions;
    copy.indices = source.indices;
    copy.posY = source.posY;
    copy.pitch = source.pitch;
    copy.roll = source.roll;
    copy.scale = source.scale;
    return copy;
}

// Appends the copies with their display meshes; returns the source followed by the new indices.
std::vector<int32_t> AppendCopies(std::vector<SceneObject>& parts, int32_t source,
                                  const std::vector<CopyPlacement>& placements, MeshUploader& uploader) {
    const SceneObject model = CopyTemplate(parts[source]);
    TriangleMesh display;
    StoreRenderMesh(display, BuildRenderMesh(model.positions, model.indices, kCreaseAngleDegrees));
    std::vector<int32_t> changed{source};
    for (const CopyPlacement& placement : placements) {
        SceneObject& copy = parts.emplace_back(model);
        copy.posX = placement.posX;
        copy.posZ = placement.posZ;
        copy.yaw = placement.yaw;
        copy.mirrorX = placement.mirrorX;
        copy.mirrorZ = placement.mirrorZ;
        if (!display.indices.empty()) uploader.Upload(display, copy);
        changed.push_back(static_cast<int32_t>(parts.size() - 1));
    }
    return changed;
}

// Gives every copy the source part's vents and gates, placed later by FollowParents.
void ReplicateAttachments(Scene& scene, int32_t source, const std::vector<int32_t>& copies) {
    std::vector<VentPlacement> sourceVents;
    for (const VentPlacement& vent : scene.vents) {
        if (vent.parentIndex == source) sourceVents.push_back(vent);
    }
    std::vector<GatePlacement> sourceGates;
    for (const GatePlacement& gate : scene.gates) {
        if (gate.parentIndex == source) sourceGates.push_back(gate);
    }
    for (int32_t copy : copies) {
        for (const VentPlacement& original : sourceVents) {
            VentPlacement& vent = scene.vents.emplace_back();
            vent.normal = glm::vec3(0.0f, 1.0f, 0.0f);
            // Kept so that a rebuild without dimension fields gives the copy the source's overruns.
            vent.overrunStart = original.overrunStart;
            vent.overrunEnd = original.overrunEnd;
            vent.parentIndex = copy;
            vent.localPos = original.localPos;
            vent.localNormal = original.localNormal;
        }
        for (const GatePlacement& original : sourceGates) {
            GatePlacement& gate = scene.gates.emplace_back();
            gate.parentIndex = copy;
            gate.localPos = original.localPos;
            gate.localNormal = original.localNormal;
        }
    }
}

// Where the copies go, and where the source part itself ends up.
struct PatternLayout {
    std::vector<CopyPlacement> copies;
    float sourceX = 0.0f;
    float sourceZ = 0.0f;
};

PatternLayout CircularLayout(const SceneObject& source, int32_t count, bool useRadius, float radius,
                             bool rotateCopies) {
    const float e = std::sqrt(source.posX * source.posX + source.posZ * source.posZ);
    if (!useRadius) radius = e;
    const float start = e > 1e-6f ? std::atan2(source.posZ, source.posX) : 0.0f;
    const float step = kTwoPi / static_cast<float>(count);
    const float yawStep = 360.0f / static_cast<float>(count);
    PatternLayout layout;
    for (int32_t i = 1; i < count; ++i) {
        const float angle = start + step * static_cast<float>(i);
        CopyPlacement& p = layout.copies.emplace_back();
        p.posX = std::cos(angle) * radius;
        p.posZ = std::sin(angle) * radius;
        // Turning by -yawStep about +Y matches the step of the angle from +X towards +Z.
        p.yaw = rotateCopies ? source.yaw - yawStep * static_cast<float>(i) : source.yaw;
    }
    const bool moveSource = useRadius && e > 1e-6f;
    layout.sourceX = moveSource ? std::cos(start) * radius : source.posX;
    layout.sourceZ = moveSource ? std::sin(start) * radius : source.posZ;
    return layout;
}

// Cell coordinate i of n spread evenly over -half ... +half; a single cell sits at 0.
float CellPosition(int32_t i, int32_t n, float half) {
    return n == 1 ? 0.0f : 2.0f * half * static_cast<float>(i) / static_cast<float>(n - 1) - half;
}

PatternLayout GridLayout(const SceneObject& source, int32_t countX, int32_t countZ, bool mirrorX, bool mirrorZ,
                         bool useSize, float length, float width) {
    const float x0 = source.posX;
    const float z0 = source.posZ;
    const float hx = useSize ? length / 2.0f : std::abs(x0);
    const float hz = useSize ? width / 2.0f : std::abs(z0);
    const float sx = x0 >= 0.0f ? 1.0f : -1.0f;
    const float sz = z0 >= 0.0f ? 1.0f : -1.0f;
    // The source part keeps the cell on its own side of each axis.
    const int32_t u = sx > 0.0f && countX > 1 ? countX - 1 : 0;
    const int32_t w = sz > 0.0f && countZ > 1 ? countZ - 1 : 0;
    PatternLayout layout;
    for (int32_t i = 0; i < countX; ++i) {
        for (int32_t j = 0; j < countZ; ++j) {
            if (i == u && j == w) continue;
            CopyPlacement& p = layout.copies.emplace_back();
            p.posX = CellPosition(i, countX, hx);
            p.posZ = CellPosition(j, countZ, hz);
            p.yaw = source.yaw;
            p.mirrorX = mirrorX && p.posX * sx < 0.0f;
            p.mirrorZ = mirrorZ && p.posZ * sz < 0.0f;
        }
    }
    layout.sourceX = CellPosition(u, countX, hx);
    layout.sourceZ = CellPosition(w, countZ, hz);
    return layout;
}

// The single selected part; more than one selected part is refused with a message.
std::optional<int32_t> PatternSource(const Scene& scene, UserPrompts& prompts, const char* caption) {
    if (scene.selection.empty()) return std::nullopt;
    if (scene.selection.size() > 1) {
        prompts.ShowMessage(kNeedsOneSelected, caption, MessageStyle::Information);
        return std::nullopt;
    }
    const int32_t source = scene.selection.front();
    if (source < 0 || static_cast<size_t>(source) >= scene.parts.size()) return std::nullopt;
    return source;
}

// Refuses a pattern of more than kMostParts parts and asks before one of more than
// kPartsWithoutQuestion; `parts` counts the source part too.
bool PatternSizeAccepted(int64_t parts, UserPrompts& prompts, const char* caption) {
    const std::string count = std::to_string(parts);
    if (parts > kMostParts) {
        prompts.ShowMessage("This pattern would make " + count + " parts. A pattern can make at most " +
                                std::to_string(kMostParts) + " parts.",
                            caption, MessageStyle::Warning);
        return false;
    }
    if (parts <= kPartsWithoutQuestion) return true;
    return prompts.ShowMessage("This pattern will make " + count +
                                   " parts, which can take a long time and a lot of memory. Continue?",
                               caption, MessageStyle::WarningQuestion) == MessageAnswer::Yes;
}

// Moves the source part, appends the copies with their attachments; returns the source
// followed by the copies' indices.
std::vector<int32_t> ApplyLayout(Scene& scene, MeshUploader& uploader, int32_t source, const PatternLayout& layout) {
    uploader.Prepare();
    scene.parts[source].posX = layout.sourceX;
    scene.parts[source].posZ = layout.sourceZ;
    const std::vector<int32_t> changed = AppendCopies(scene.parts, source, layout.copies, uploader);
    ReplicateAttachments(scene, source, std::vector<int32_t>(changed.begin() + 1, changed.end()));
    return changed;
}

} // namespace

void Scene::CircularPattern(int32_t count, bool useRadius, float radius, bool rotateCopies) {
    const auto source = PatternSource(*this, *prompts, "Circular Pattern");
    if (!source || count <= 1) return;
    if (!PatternSizeAccepted(count, *prompts, "Circular Pattern")) return;
    const PatternLayout layout = CircularLayout(parts[*source], count, useRadius, radius, rotateCopies);
    FollowParents(ApplyLayout(*this, *uploader, *source, layout));
    uploader->RequestRepaint();
    Notify("Circular Pattern");
}

void Scene::GridPattern(int32_t countX, int32_t countZ, bool mirrorX, bool mirrorZ, bool useSize, float length,
                        float width) {
    const auto source = PatternSource(*this, *prompts, "Grid Pattern");
    const int64_t total = static_cast<int64_t>(countX) * countZ;
    if (!source || countX <= 0 || countZ <= 0 || total <= 1) return;
    if (!PatternSizeAccepted(total, *prompts, "Grid Pattern")) return;
    const PatternLayout layout = GridLayout(parts[*source], countX, countZ, mirrorX, mirrorZ, useSize, length, width);
    FollowParents(ApplyLayout(*this, *uploader, *source, layout));
    uploader->RequestRepaint();
    Notify("Grid Pattern");
}

} // namespace tavrel
