#include "gl/GLCanvas.h"

#include "document/ModelMatrix.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace tavrel {
namespace {

using M = InteractionMode;

constexpr glm::vec3 kVentColour{0.1f, 0.92f, 0.25f};
constexpr glm::vec3 kRunnerColour{0.1f, 0.4f, 0.95f};
constexpr glm::vec3 kGateColour{1.0f, 0.85f, 0.1f};
constexpr glm::vec3 kEjectorColour{0.2f, 0.85f, 0.95f};
constexpr glm::vec3 kSprueColour{0.65f, 0.1f, 0.9f};
constexpr glm::vec3 kEditedColour{1.0f, 0.55f, 0.0f};

struct MarkerGroup {
    M placeMode;
    M editMode;
    glm::vec3 colour;
    std::vector<glm::vec3> positions;
};

template <typename List> std::vector<glm::vec3> PositionsOf(const List& list) {
    std::vector<glm::vec3> positions;
    positions.reserve(list.size());
    for (const auto& item : list)
        positions.push_back(item.pos);
    return positions;
}

void BeginTranslucent() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void EndTranslucent() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace

void GLCanvas::DrawMarker(const glm::vec3& position, float radius) {
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(radius));
    SetLitModel(programs.litProgram, model);
    glDrawElements(GL_TRIANGLES, markerSphere.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GLCanvas::DrawMarkerGroups(const Frame& frame) {
    const M mode = interaction.Mode();
    if (mode >= M::PlaceVent && mode <= M::PlaceEjector) interaction.RefreshHover();
    if (!markerSphere.vertexArray || markerSphere.indexCount <= 0) return;

    const MarkerGroup groups[] = {
        {M::PlaceVent, M::EditVent, kVentColour, PositionsOf(scene.vents)},
        {M::PlaceRunner, M::EditRunner, kRunnerColour, PositionsOf(scene.runnerPoints)},
        {M::PlaceGate, M::EditGate, kGateColour, PositionsOf(scene.gates)},
        {M::PlaceEjector, M::EditEjector, kEjectorColour, PositionsOf(scene.ejectors)},
    };
    const LitProgram& lit = programs.litProgram;
    for (const MarkerGroup& group : groups) {
        // A hover marker belongs to its own placement mode; one left from another mode is stale.
        const HoverMarker& hover = interaction.Hover(group.placeMode);
        const bool showHover = mode == group.placeMode && hover.valid && hover.point.has_value();
        if (group.positions.empty() && !showHover) continue;

        glEnable(GL_DEPTH_TEST);
        UseLitProgram(lit, frame.view, frame.proj, frame.eye, kMarkerMaterial);
        glBindVertexArray(markerSphere.vertexArray);
        if (showHover) {
            SetLitColour(lit, group.colour, 0.45f);
            BeginTranslucent();
            DrawMarker(*hover.point, 1.725f);
            EndTranslucent();
        }
        const int32_t edited = interaction.EditIndex();
        if (mode == group.editMode && edited >= 0 && static_cast<size_t>(edited) < group.positions.size()) {
            SetLitColour(lit, kEditedColour, 0.55f);
            BeginTranslucent();
            DrawMarker(group.positions[static_cast<size_t>(edited)], 2.7f);
            EndTranslucent();
        }
        SetLitColour(lit, group.colour, 1.0f);
        for (const glm::vec3& position : group.positions)
            DrawMarker(position, 1.5f);
        glBindVertexArray(0);
    }
}

void GLCanvas::DrawSprueAndInjectionMarkers(const Frame& frame) {
    const SprueRecord& sprue = scene.sprue;
    const bool injection = interaction.Mode() == M::ChooseInjectionPoint && !scene.injectionPoints.empty();
    if (!markerSphere.vertexArray || (!sprue.hasSprue && !sprue.hasPartingPoint && !injection)) return;

    const LitProgram& lit = programs.litProgram;
    UseLitProgram(lit, frame.view, frame.proj, frame.eye, kMarkerMaterial);
    glBindVertexArray(markerSphere.vertexArray);
    if (sprue.hasSprue) {
        SetLitColour(lit, kSprueColour, 1.0f);
        DrawMarker(sprue.worldPos, 2.25f);
    }
    if (sprue.hasPartingPoint) {
        SetLitColour(lit, kRunnerColour, 1.0f);
        DrawMarker(sprue.partingPos, 2.25f);
    }
    if (injection) {
        SetLitColour(lit, kSprueColour, 1.0f);
        for (const InjectionPoint& point : scene.injectionPoints)
            DrawMarker(scene.InjectionPointWorld(point), 1.35f);
    }
    glBindVertexArray(0);
}

void GLCanvas::DrawLineOverlays(const Frame& frame) {
    struct Style {
        const LineOverlay* overlay;
        float width;
        glm::vec4 colour;
    };
    const Style styles[] = {
        {&sprueAxisLines, 2.5f, {0.65f, 0.1f, 0.9f, 1.0f}},   {&sprueMouthLines, 2.0f, {0.65f, 0.1f, 0.9f, 1.0f}},
        {&runnerLines, 2.5f, {0.1f, 0.4f, 0.95f, 1.0f}},      {&gateFeedLines, 2.5f, {1.0f, 0.85f, 0.1f, 1.0f}},
        {&ventCentreLines, 2.0f, {0.1f, 0.92f, 0.25f, 1.0f}}, {&ventFootprintLines, 2.0f, {0.6f, 1.0f, 0.2f, 1.0f}},
    };
    glUseProgram(programs.lineProgram);
    const glm::mat4 vp = frame.proj * frame.view;
    glUniformMatrix4fv(programs.lineVp, 1, GL_FALSE, glm::value_ptr(vp));
    glEnable(GL_DEPTH_TEST);
    for (const Style& style : styles) {
        if (!style.overlay->vertexArray || style.overlay->vertexCount <= 0) continue;
        glLineWidth(style.width);
        glUniform4fv(programs.lineColor, 1, glm::value_ptr(style.colour));
        DrawLineOverlay(*style.overlay, GL_LINES);
        glLineWidth(1.0f);
    }
    glUseProgram(0);
}

void GLCanvas::DrawFeatureSolids(const Frame& frame) {
    const LitProgram& lit = programs.litProgram;
    auto drawAll = [&](const std::vector<const GpuMesh*>& meshes, const glm::vec3& colour, float alpha) {
        SetLitColour(lit, colour, alpha);
        for (const GpuMesh* mesh : meshes) {
            if (mesh->valid && mesh->vertexArray) DrawMesh(*mesh);
        }
    };
    auto begin = [&] {
        glEnable(GL_DEPTH_TEST);
        BeginTranslucent();
        UseLitProgram(lit, frame.view, frame.proj, frame.eye, kFeatureMaterial);
    };

    if (!scene.vents.empty()) {
        begin();
        std::vector<const GpuMesh*> meshes;
        for (const VentPlacement& vent : scene.vents)
            meshes.push_back(&vent.ventMesh);
        drawAll(meshes, {0.2f, 0.85f, 0.35f}, 0.55f);
        EndTranslucent();
    }
    if (!scene.runnerPoints.empty()) {
        begin();
        std::vector<const GpuMesh*> bodies, plugs;
        for (const RunnerPoint& runner : scene.runnerPoints) {
            bodies.push_back(&runner.bodyMesh);
            plugs.push_back(&runner.coldPlugMesh);
        }
        drawAll(bodies, kRunnerColour, 0.55f);
        drawAll(plugs, {0.08f, 0.28f, 0.7f}, 0.45f);
        EndTranslucent();
    }
    if (!scene.gates.empty()) {
        begin();
        std::vector<const GpuMesh*> gates, subRunners;
        for (const GatePlacement& gate : scene.gates) {
            gates.push_back(&gate.gateMesh);
            subRunners.push_back(&gate.subRunnerMesh);
        }
        drawAll(gates, kGateColour, 0.55f);
        drawAll(subRunners, {0.8f, 0.65f, 0.05f}, 0.45f);
        EndTranslucent();
    }
    if (!scene.ejectors.empty()) {
        begin();
        std::vector<const GpuMesh*> pins;
        for (const EjectorPlacement& ejector : scene.ejectors)
            pins.push_back(&ejector.pinMesh);
        drawAll(pins, kEjectorColour, 0.55f);
        EndTranslucent();
    }
    const SprueRecord& sprue = scene.sprue;
    if (sprue.bodyMesh.valid || sprue.coldSlugMesh.valid) {
        begin();
        drawAll({&sprue.bodyMesh, &sprue.coldSlugMesh}, kSprueColour, 0.55f);
        EndTranslucent();
    }
    glUseProgram(0);
}

void GLCanvas::DrawMouldOutline(const Frame& frame) {
    if (scene.mouldOutline.empty()) return;
    // Rewritten only when the outline changes, not every frame.
    if (!mouldOutlineLines.vertexArray || scene.mouldOutline != uploadedMouldOutline) {
        std::vector<float> xyz;
        xyz.reserve(scene.mouldOutline.size() * 3);
        for (const auto& [x, z] : scene.mouldOutline)
            xyz.insert(xyz.end(), {x, 0.0f, z});
        FillLineOverlay(mouldOutlineLines, xyz);
        uploadedMouldOutline = scene.mouldOutline;
    }

    // Always visible through the geometry.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glUseProgram(programs.lineProgram);
    const glm::mat4 vp = frame.proj * frame.view;
    glUniformMatrix4fv(programs.lineVp, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform4f(programs.lineColor, 1.0f, 0.4f, 0.0f, 1.0f);
    DrawLineOverlay(mouldOutlineLines, GL_LINE_LOOP);
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
}

} // namespace tavrel
