#pragma once

#include "document/FixtureDefinition.h"
#include "document/MouldParameters.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

struct ProjectObjectEntry {
    std::string path;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
    bool operator==(const ProjectObjectEntry&) const = default;
};

// A gate or vent as saved.
struct PlacementEntry {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    int32_t parentIndex = -1;
    glm::vec3 localPos{0.0f};
    glm::vec3 localNormal{0.0f, 0.0f, 1.0f};
    bool operator==(const PlacementEntry&) const = default;
};

// The flat snapshot exchanged with the project file.
struct ProjectData {
    int32_t version = 1;
    std::string fixture;
    // The mesh simplification level the project's meshes are imported at (0..3); absent in
    // projects written before it was kept, which take the user's setting.
    std::optional<int32_t> meshQuality;
    std::vector<ProjectObjectEntry> objects;
    MouldParameters parameters;
    bool hasSprue = false;
    glm::vec3 worldPos{0.0f};
    glm::vec3 pathStart{0.0f};
    glm::vec3 pathEnd{0.0f};
    glm::vec3 partingPos{0.0f};
    bool hasPartingPoint = false;
    bool isDirectInjection = false;
    float radius = 2.5f;
    float draftAngleDeg = 1.0f;
    float coldSlugDepth = 5.0f;
    std::string ipLabel;
    float ipX = 0.0f, ipY = 0.0f, ipZ = 0.0f;
    InjectionType ipType = InjectionType::Radial;
    std::vector<glm::vec3> runnerPoints;
    std::vector<PlacementEntry> gates;
    std::vector<PlacementEntry> vents;
    std::vector<glm::vec3> ejectors;
    // Values the reader refused, one line each; never written.
    std::vector<std::string> warnings;
    bool operator==(const ProjectData&) const = default;
};

} // namespace tavrel
