#include "analysis/PartFaceClasses.h"

#include "analysis/FaceClassStyle.h"
#include "document/ModelMatrix.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace tavrel {

std::vector<int64_t> WeldedTriangleOfPartTriangles(const SceneObject& part) {
    // The same world corners WorldTriangles welds: a triangle survives it exactly when its
    // indices are in range and its three corners land on different points.
    const glm::mat4 model = ModelMatrix(part);
    const size_t vertexCount = part.positions.size() / 3;
    std::vector<glm::vec3> world(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        world[v] = glm::vec3(
            model * glm::vec4(part.positions[3 * v], part.positions[3 * v + 1], part.positions[3 * v + 2], 1.0f));

    std::vector<int64_t> welded;
    welded.reserve(part.indices.size() / 3);
    int64_t next = 0;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        const bool kept = a < vertexCount && b < vertexCount && c < vertexCount && world[a] != world[b] &&
                          world[b] != world[c] && world[a] != world[c];
        welded.push_back(kept ? next++ : -1);
    }
    return welded;
}

std::vector<FaceClass> ClassesOfPartTriangles(const SceneObject& part, const std::vector<FaceClass>& welded) {
    std::vector<FaceClass> classes;
    for (const int64_t t : WeldedTriangleOfPartTriangles(part))
        classes.push_back(t >= 0 && static_cast<size_t>(t) < welded.size() ? welded[static_cast<size_t>(t)]
                                                                           : FaceClass::Vertical);
    return classes;
}

std::vector<uint8_t> FaceClassBands(const std::vector<FaceClass>& classes) {
    std::vector<uint8_t> bands;
    bands.reserve(classes.size());
    for (const FaceClass faceClass : classes)
        bands.push_back(static_cast<uint8_t>(std::find(kFaceClasses.begin(), kFaceClasses.end(), faceClass) -
                                             kFaceClasses.begin()));
    return bands;
}

BandBatches GroupTrianglesByBand(const std::vector<uint32_t>& indices, const std::vector<uint8_t>& bands,
                                 size_t bandCount) {
    BandBatches batches;
    batches.counts.assign(bandCount, 0);
    std::vector<size_t> first(bandCount + 1, 0);
    for (size_t t = 0; t < bands.size() && 3 * t + 2 < indices.size(); ++t)
        if (bands[t] < bandCount) ++first[bands[t] + 1];
    for (size_t band = 0; band < bandCount; ++band) {
        batches.counts[band] = 3 * first[band + 1];
        first[band + 1] = first[band] + batches.counts[band];
    }
    batches.indices.resize(first[bandCount]);
    for (size_t t = 0; t < bands.size() && 3 * t + 2 < indices.size(); ++t) {
        if (bands[t] >= bandCount) continue;
        size_t& at = first[bands[t]];
        std::copy(indices.begin() + 3 * t, indices.begin() + 3 * t + 3, batches.indices.begin() + at);
        at += 3;
    }
    return batches;
}

} // namespace tavrel
