#pragma once

#include "document/SharedVector.h"

#include <TopoDS_Shape.hxx>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// GPU handles of one display mesh. The core only stores them; all zero means nothing to draw.
struct GpuMesh {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    int32_t indexCount = 0;
    bool valid = false;
};

// What the import found out about a model's solid and what it repaired. Objects imported
// without these checks (`checked` false) are taken as they are.
struct SolidFindings {
    bool checked = false;
    bool closed = true; // no free edges
    bool valid = true;  // the kernel's checker accepts it
    bool selfIntersecting = false;
    std::string repairs; // what the import repaired, in words; empty when nothing
    std::vector<std::string> warnings;
    double sealedVoidVolume = 0.0; // mm³ of voids no mould can form, filled in the solid
};

// One imported part (or pattern copy) or one fixture half.
struct SceneObject {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t indexCount = 0;
    uint32_t isPart = 1;
    std::string sourcePath;
    TopoDS_Shape cutShape;
    bool hasCutShape = false;
    TopoDS_Shape shape; // model coordinates
    bool hasSolid = false;
    SolidFindings findings;
    // Geometry never changes after import: copies of the object share it.
    SharedVector<float> positions;  // welded, model coordinates
    SharedVector<uint32_t> indices; // into positions
    SharedVector<int32_t> triangleNeighbours;
    bool hasNeighbours = false;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f; // degrees about Y, X, Z
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
    // A project's part whose file could not be read: it holds only its path and placement,
    // so that features keep their parents and a save writes it back unchanged.
    bool fileMissing = false;
};

struct SprueRecord {
    glm::vec3 worldPos{0.0f};
    glm::vec3 pathStart{0.0f};
    glm::vec3 pathEnd{0.0f};
    glm::vec3 partingPos{0.0f};
    bool hasSprue = false;
    bool hasPartingPoint = false;
    bool isDirectInjection = false;
    float radius = 2.5f;
    float draftAngleDeg = 1.0f;
    float coldSlugDepth = 5.0f;
    GpuMesh bodyMesh;
    GpuMesh coldSlugMesh;
};

struct RunnerPoint {
    glm::vec3 pos{0.0f};
    GpuMesh bodyMesh;
    GpuMesh coldPlugMesh;
};

struct GatePlacement {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f};
    GpuMesh gateMesh;
    GpuMesh subRunnerMesh;
    glm::vec3 feedPoint{0.0f};
    bool hasFeedPoint = false;
    int32_t parentIndex = -1;
    glm::vec3 localPos{0.0f};
    glm::vec3 localNormal{0.0f, 0.0f, 1.0f};
};

struct VentPlacement {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 channelStart{0.0f};
    glm::vec3 channelExit{0.0f};
    bool hasExit = false;
    float overrunStart = 0.0f;
    float overrunEnd = 0.0f;
    std::array<glm::vec3, 4> footprint{};
    bool hasFootprint = false;
    GpuMesh ventMesh;
    int32_t parentIndex = -1;
    glm::vec3 localPos{0.0f};
    glm::vec3 localNormal{0.0f, 0.0f, 1.0f};
    float width = 0.0f, length = 0.0f; // as built, so the channel can be drawn again
};

struct EjectorPlacement {
    glm::vec3 pos{0.0f};
    GpuMesh pinMesh;
};

enum class UnitSystem { Metric, Imperial };

inline constexpr float kMillimetresPerInch = 25.4f;

inline float UnitFactor(UnitSystem units) { return units == UnitSystem::Imperial ? kMillimetresPerInch : 1.0f; }

enum class MouldState { NotGenerated = 0, Generated = 1, EditedSinceGeneration = 2 };

} // namespace tavrel
