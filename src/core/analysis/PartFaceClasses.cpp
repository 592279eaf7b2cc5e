#include "analysis/PartFaceClasses.h"

#include "analysis/FaceClassStyle.h"
#include "document/ModelMatrix.h"

#include <glm/glm.hpp>

namespace tavrel {

std::vector<FaceClass> ClassesOfPartTriangles(const SceneObject& part, const std::vector<FaceClass>& welded) {
    // The same world corners WorldTriangles welds: a triangle survives it exactly when its
    // indices are in range and its three corners land on different points.
    const glm::mat4 model = ModelMatrix(part);
    const size_t vertexCount = part.positions.size() / 3;
    std::vector<glm::vec3> world(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        world[v] = glm::vec3(
            model * glm::vec4(part.positions[3 * v], part.positions[3 * v + 1], part.positions[3 * v + 2], 1.0f));

    std::vector<FaceClass> classes;
    classes.reserve(part.indices.size() / 3);
    size_t next = 0;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        const bool kept = a < vertexCount && b < vertexCount && c < vertexCount && world[a] != world[b] &&
                          world[b] != world[c] && world[a] != world[c];
        classes.push_back(kept && next < welded.size() ? welded[next] : FaceClass::Vertical);
        if (kept) ++next;
    }
    return classes;
}

ClassBatches GroupTrianglesByClass(const std::vector<uint32_t>& indices, const std::vector<FaceClass>& classes) {
    ClassBatches batches;
    batches.indices.reserve(indices.size());
    for (size_t group = 0; group < kFaceClasses.size(); ++group) {
        const size_t before = batches.indices.size();
        for (size_t t = 0; t < classes.size() && 3 * t + 2 < indices.size(); ++t) {
            if (classes[t] != kFaceClasses[group]) continue;
            batches.indices.insert(batches.indices.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
        }
        batches.counts[group] = batches.indices.size() - before;
    }
    return batches;
}

} // namespace tavrel
