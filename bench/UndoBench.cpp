// One undo on a design of ten 200k-triangle parts and 100 features, and the memory 200 steps
// of feature edits hold beside the memory of the parts' meshes.
#include "BenchOutput.h"

#include "scene/EditHistory.h"
#include "scene/Scene.h"

#include <cmath>
#include <cstdio>

namespace {

// A closed UV sphere: 2 * segments * (rings - 1) triangles.
tavrel::SceneObject SpherePart(float r, int rings, int segments) {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    for (int i = 0; i <= rings; ++i) {
        const float theta = float(M_PI) * float(i) / float(rings);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * float(M_PI) * float(j) / float(segments);
            positions.insert(positions.end(), {r * std::cos(phi) * std::sin(theta), r * std::cos(theta),
                                               r * std::sin(phi) * std::sin(theta)});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(i * segments + j), b = uint32_t(i * segments + (j + 1) % segments);
            const uint32_t c = a + uint32_t(segments), d = b + uint32_t(segments);
            if (i > 0) indices.insert(indices.end(), {a, b, c});
            if (i < rings - 1) indices.insert(indices.end(), {b, d, c});
        }
    }
    tavrel::SceneObject part;
    part.sourcePath = "sphere.stl";
    part.positions = std::move(positions);
    part.indices = std::move(indices);
    return part;
}

} // namespace

int main() {
    using namespace tavrel;
    Scene scene;
    EditHistory history;
    DesignSettings settings;
    settings.fieldTexts.assign(16, "5");
    scene.stepDone = [&](const std::string& step) { history.Commit(step, scene, settings); };

    size_t meshBytes = 0;
    for (int i = 0; i < 10; ++i) {
        SceneObject part = SpherePart(10.0f, 251, 400); // 200,000 triangles
        part.posX = 30.0f * float(i);
        meshBytes += part.positions.Bytes() + part.indices.Bytes();
        scene.parts.push_back(std::move(part));
    }
    history.Reset(scene, settings);
    // With a sprue every runner and gate has a feed, so each has display meshes to rebuild.
    scene.SetActiveInjectionPoint(InjectionPoint{"centre", 135.0f, 40.0f, 30.0f, InjectionType::Axial});
    scene.PlaceSprue();
    for (int i = 0; i < 25; ++i) {
        const float x = 30.0f * float(i % 10);
        scene.PlaceRunner(glm::vec3(x, 0.0f, 20.0f + float(i)));
        scene.PlaceEjector(glm::vec3(x, 10.0f, float(i % 3)));
        scene.PlaceGate(PartingHit{glm::vec3(x + 10.0f, 0.0f, 0.0f), glm::vec3(1, 0, 0), i % 10});
        scene.PlaceVent(PartingHit{glm::vec3(x - 10.0f, 0.0f, 0.0f), glm::vec3(-1, 0, 0), i % 10});
    }

    double worst = 0.0;
    const double best = bench::BestSeconds(20, [&] {
        const auto start = std::chrono::steady_clock::now();
        history.Undo(scene, settings);
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        history.Redo(scene, settings);
    });
    std::printf("one undo and redo: best %.2f ms, slowest undo %.2f ms\n", best * 1e3, worst * 1e3);
    bench::Figure("undo_step_ms", worst * 1e3, "ms");

    for (int i = 0; i < 200; ++i) {
        scene.MoveEjector(size_t(i % 25), glm::vec3(float(i % 10) * 30.0f, 10.0f, float(i % 7)));
        scene.RecordStep("Move Ejector");
    }
    std::printf("%zu steps hold %zu bytes; the parts' meshes take %zu bytes\n", history.UndoCount(),
                history.HeldBytes(scene), meshBytes);
    bench::Ratio("undo_history_bytes_vs_models", double(history.HeldBytes(scene)), double(meshBytes));
    return 0;
}
