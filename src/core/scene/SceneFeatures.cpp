/*
 * Derives the previews of sprue, runners, gates, vents and ejectors from their records and
 * dimensions. The sprue's parting point is the root: runners start there, and each gate feeds from
 * the nearest point on a runner or from the parting point itself. Changes must therefore pass from
 * sprue to runners to gate feeds to gate meshes. Without a parting point, runners and gates keep
 * their records but are not drawn. Vents and gates also store their place in their part's own
 * space, so they can be set again after the part moves.
 */
#include "document/ModelMatrix.h"
#include "document/ProjectData.h"
#include "scene/Scene.h"
#include "scene/VentMouth.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel {
namespace {

constexpr float kPi = 3.14159265f;

// A vector shorter than minLength has no dependable direction and gives the fallback instead.
glm::vec3 NormalizeOr(const glm::vec3& v, const glm::vec3& fallback, float minLength) {
    const float length = glm::length(v);
    return length < minLength ? fallback : v / length;
}

// Negative drafts count as 0 and those above 45 degrees as 45, so the result stays between 0 and
// 1.
float DraftTangent(float draftDeg) { return std::tan(std::clamp(draftDeg, 0.0f, 45.0f) * kDegreesToRadians); }

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

ParentLink Scene::LinkToPart(const glm::vec3& pos, const glm::vec3& normal, int32_t part) const {
    ParentLink link;
    // The link then keeps parentIndex -1, which marks a feature without a parent; FollowParents
    // passes over it.
    if (part < 0 || static_cast<size_t>(part) >= parts.size()) return link;
    const glm::mat4 m = ModelMatrix(parts[part]);
    link.parentIndex = part;
    link.localPos = glm::vec3(glm::inverse(m) * glm::vec4(pos, 1.0f));
    // Normals go to world space by the inverse transpose of the matrix, so the way back is the
    // plain transpose. FollowParents applies the forward step.
    link.localNormal = NormalizeOr(glm::transpose(glm::mat3(m)) * normal, glm::vec3(0.0f, 0.0f, 1.0f), 1e-6f);
    return link;
}

VentPlacement Scene::BuildVent(const glm::vec3& pos, const glm::vec3& normal, float width, float length,
                               float overrunStart, float overrunEnd, const ParentLink& parent) {
    VentPlacement vent;
    vent.pos = pos;
    vent.normal = normal;
    // The channel depends on the position alone, and footprint and box follow from it and the
    // sizes. The normal is stored but shapes nothing here.
    const ChannelSegment channel = VentChannel(pos);
    vent.channelStart = channel.start;
    vent.channelExit = channel.end;
    vent.hasExit = channel.valid;
    vent.overrunStart = overrunStart;
    vent.overrunEnd = overrunEnd;
    vent.width = width;
    vent.length = length;
    if (const auto mouth = VentMouth(channel, width, length)) {
        vent.footprint = *mouth;
        vent.hasFootprint = true;
    }
    // The returned vent carries a new mesh. A caller that overwrites an existing vent with it has
    // to release the old mesh first, as MoveVent and FollowParents do.
    Upload(BuildChannelBox(channel, width, length, overrunStart, overrunEnd), vent.ventMesh);
    vent.parentIndex = parent.parentIndex;
    vent.localPos = parent.localPos;
    vent.localNormal = parent.localNormal;
    return vent;
}

void Scene::AddVent(const glm::vec3& pos, const glm::vec3& normal, float width, float length, float overrunStart,
                    float overrunEnd, const ParentLink& parent) {
    vents.push_back(BuildVent(pos, normal, width, length, overrunStart, overrunEnd, parent));
}

void Scene::SetActiveInjectionPoint(const InjectionPoint& point) {
    activeInjectionPoint = point;
    hasActiveInjectionPoint = true;
    // The present sprue's path was worked out from the former injection point, so it cannot stay.
    // PlaceSprue makes the new one.
    DropSprue();
}

void Scene::DropSprue() {
    // The flags are cleared before the rebuilds that read them, so runner lines, runner meshes and
    // gate feeds come out empty. The runner and gate records remain and are drawn again once a
    // sprue has a parting point.
    sprue.hasSprue = false;
    sprue.hasPartingPoint = false;
    sprue.isDirectInjection = false;
    Release(sprue.bodyMesh);
    Release(sprue.coldSlugMesh);
    RebuildSprueOverlays();
    RebuildRunnersAndGates();
    uploader->RequestRepaint();
}

void Scene::RestoreSprue(const ProjectData& saved) {
    activeInjectionPoint = InjectionPoint{saved.ipLabel, saved.ipX, saved.ipY, saved.ipZ, saved.ipType};
    hasActiveInjectionPoint = true;
    // The saved path is taken as it stands, with no rays cast. Only the sprue's meshes are built
    // here; overlays, runners and gates still need a rebuild afterwards, such as
    // RebuildFeaturePreviews.
    sprue.worldPos = saved.worldPos;
    sprue.pathStart = saved.pathStart;
    sprue.pathEnd = saved.pathEnd;
    sprue.partingPos = saved.partingPos;
    sprue.hasSprue = true;
    sprue.hasPartingPoint = saved.hasPartingPoint;
    sprue.isDirectInjection = saved.isDirectInjection;
    sprue.radius = saved.radius;
    sprue.draftAngleDeg = saved.draftAngleDeg;
    sprue.coldSlugDepth = saved.coldSlugDepth;
    BuildSprueMeshes();
}

void Scene::BuildSprueMeshes() {
    Release(sprue.bodyMesh);
    Release(sprue.coldSlugMesh);
    Upload(BuildTaperedCylinder(sprue.pathStart, sprue.pathEnd, sprue.radius, sprue.draftAngleDeg), sprue.bodyMesh);
    if (sprue.isDirectInjection) {
        // Direct injection has no cold slug, and the record itself is set to zero so that it
        // agrees with the display.
        sprue.coldSlugDepth = 0.0f;
        return;
    }
    if (sprue.coldSlugDepth > 1e-6f) {
        const glm::vec3 axis = sprue.pathEnd - sprue.pathStart;
        const float length = glm::length(axis);
        const glm::vec3 direction = length > 0.0f ? axis / length : axis;
        // The sprue widens along its path, and the slug goes on with the radius at the far end.
        // Radius 3, 2 degrees of draft and length 60 give 3 + 0.0349 * 60, about 5.1.
        const float radius = sprue.radius + DraftTangent(sprue.draftAngleDeg) * length;
        Upload(BuildTaperedCylinder(sprue.pathEnd, sprue.pathEnd + direction * sprue.coldSlugDepth, radius, 0.0f),
               sprue.coldSlugMesh);
    }
}

void Scene::PlaceSprue() {
    if (!hasActiveInjectionPoint) return;
    const InjectionPoint& ip = activeInjectionPoint;
    sprue.worldPos = InjectionPointWorld(ip);
    sprue.hasSprue = true;
    if (parameters) {
        const MouldParameters p = parameters->Current();
        sprue.radius = p.sprueDiameter / 2.0f;
        sprue.draftAngleDeg = p.sprueDraftAngle;
        sprue.coldSlugDepth = p.sprueColdSlugDepth;
    }

    if (ip.type == InjectionType::Axial) {
        sprue.pathStart = sprue.worldPos;
        // A hit within 1000 units below ends the sprue there as direct injection; otherwise it
        // runs to the parting plane.
        if (const auto hit = RaycastFromPoint(sprue.worldPos, glm::vec3(0.0f, -1.0f, 0.0f), 1000.0f)) {
            sprue.pathEnd = *hit;
            sprue.isDirectInjection = true;
        } else {
            sprue.pathEnd = glm::vec3(sprue.worldPos.x, 0.0f, sprue.worldPos.z);
            sprue.isDirectInjection = false;
        }
        const glm::vec3& a = sprue.pathStart;
        const glm::vec3& b = sprue.pathEnd;
        if (std::abs(b.y - a.y) > 1e-6f) {
            // The share of the path at which y reaches 0. From y = 80 to y = -20, s = -80 / -100 =
            // 0.8, so the point lies on the path. A path that ends at y = 30 gives s = 1.6 and has
            // no parting point; partingPos then keeps its former value, so hasPartingPoint must be
            // checked before reading it.
            const float s = -a.y / (b.y - a.y);
            sprue.hasPartingPoint = s >= 0.0f && s <= 1.0f;
            if (sprue.hasPartingPoint) sprue.partingPos = a + s * (b - a);
        } else {
            // A path without a change in height would divide by zero above. It has a parting point
            // only if it lies in the plane itself.
            sprue.partingPos = b;
            sprue.hasPartingPoint = std::abs(a.y) < 1e-6f;
        }
    } else {
        // For the other injection types the sprue lies in the parting plane, so the height of the
        // injection point is dropped.
        const glm::vec3 p(sprue.worldPos.x, 0.0f, sprue.worldPos.z);
        glm::vec3 b(0.0f);
        float distance = std::numeric_limits<float>::max();
        if (mouldOutline.size() >= 2) {
            const ChannelSegment toOutline = VentChannel(p);
            b = toOutline.end;
            distance = glm::length(glm::vec2(b.x - p.x, b.z - p.z));
        }
        const glm::vec3 u =
            distance > 1e-6f ? glm::normalize(glm::vec3(b.x - p.x, 0.0f, b.z - p.z)) : glm::vec3(0.0f, 0.0f, 1.0f);
        sprue.pathStart = p;
        if (const auto hit = RaycastFromPoint(p, u, 1000.0f)) {
            sprue.pathEnd = *hit;
            // With direct injection the far end is the hit point, so the parting point is the
            // start. Without a hit it is the far end, and runners set out from there.
            sprue.partingPos = p;
            sprue.isDirectInjection = true;
        } else {
            const float length = Dimensions().sprueLength;
            // The length is measured from b and not from the start: with p.x = -100, b.x = -80 and
            // length 30 the sprue ends at x = -50.
            sprue.pathEnd = glm::vec3(b.x + u.x * length, 0.0f, b.z + u.z * length);
            sprue.partingPos = sprue.pathEnd;
            sprue.isDirectInjection = false;
        }
        sprue.hasPartingPoint = true;
    }

    BuildSprueMeshes();
    RebuildSprueOverlays();
    // Runners and gates hang on the parting point, so they are rebuilt only after it has been
    // settled above.
    RebuildRunnersAndGates();
    uploader->RequestRepaint();
    Notify("Place Sprue");
}

void Scene::ClearSprue() {
    DropSprue();
    Notify("Clear Sprue");
}

void Scene::UpdateGateFeeds() {
    for (GatePlacement& gate : gates) {
        // Cleared before the check, so a gate loses its old feed when the parting point is gone.
        gate.hasFeedPoint = false;
        if (!sprue.hasPartingPoint) continue;
        const glm::vec2 g(gate.pos.x, gate.pos.z);
        const glm::vec3& origin = sprue.partingPos;
        // The parting point is the first candidate, so a gate finds a feed even without runners. A
        // runner must be strictly nearer to replace it.
        float best = glm::length(glm::vec2(origin.x, origin.z) - g);
        glm::vec3 candidate = origin;
        for (const RunnerPoint& runner : runnerPoints) {
            const glm::vec2 ab(runner.pos.x - origin.x, runner.pos.z - origin.z);
            const float lengthSq = glm::dot(ab, ab);
            glm::vec3 q = origin;
            // A runner placed on the parting point has no direction to project on, so its
            // candidate stays at the origin.
            if (lengthSq >= 1e-10f) {
                // Projects the gate onto the runner and clamps to its ends. With the origin at (0,
                // 0), a runner to (100, 0) and a gate at (40, 10), s = 4000 / 10000 = 0.4. The
                // feed is (40, 0) at distance 10, against 41.2 to the origin.
                const float s = std::clamp(glm::dot(g - glm::vec2(origin.x, origin.z), ab) / lengthSq, 0.0f, 1.0f);
                q = origin + (runner.pos - origin) * s;
            }
            const float distance = glm::length(glm::vec2(q.x, q.z) - g);
            if (distance < best) {
                best = distance;
                candidate = q;
            }
        }
        gate.feedPoint = glm::vec3(candidate.x, 0.0f, candidate.z);
        gate.hasFeedPoint = true;
    }
    overlays.gateFeedLines.clear();
    for (const GatePlacement& gate : gates) {
        if (gate.hasFeedPoint) overlays.gateFeedLines.insert(overlays.gateFeedLines.end(), {gate.pos, gate.feedPoint});
    }
    ++overlays.version;
}

// The order matters: feeds are searched along the runners, and gate meshes are built to the feeds.
void Scene::RebuildRunnersAndGates() {
    RebuildRunnerLines();
    RebuildRunnerMeshes();
    UpdateGateFeeds();
    RebuildGateMeshes();
}

void Scene::RebuildRunnerMeshes() {
    // Released before the early return, so that losing the parting point also takes the old
    // runners off the display.
    for (RunnerPoint& runner : runnerPoints) {
        Release(runner.bodyMesh);
        Release(runner.coldPlugMesh);
    }
    if (!sprue.hasPartingPoint || runnerPoints.empty()) return;
    const MouldParameters p = Dimensions();
    const float radius = p.runnerDiameter / 2.0f;
    const float plug = p.runnerColdPlugDist;
    for (RunnerPoint& runner : runnerPoints) {
        Upload(BuildTaperedCylinder(sprue.partingPos, runner.pos, radius, 0.0f), runner.bodyMesh);
        if (plug > 1e-6f) {
            // The cold plug carries the runner on past its end: a runner from x = 0 to 50 with a
            // plug of 5 reaches 55.
            const glm::vec3 away = runner.pos - sprue.partingPos;
            const float length = glm::length(away);
            const glm::vec3 end = runner.pos + (length > 0.0f ? away / length : away) * plug;
            Upload(BuildTaperedCylinder(runner.pos, end, radius, 0.0f), runner.coldPlugMesh);
        }
    }
}

void Scene::RebuildGateMeshes() {
    for (GatePlacement& gate : gates) {
        Release(gate.gateMesh);
        Release(gate.subRunnerMesh);
    }
    if (gates.empty()) return;
    const MouldParameters p = Dimensions();
    const float rg = p.gateDiameter / 2.0f;
    const float draft = p.gateDraftAngle;
    const float rs = p.subRunnerDiameter / 2.0f;
    const float overrun = p.gateOverrun;
    // Gate radius 1, sub-runner radius 3 and 20 degrees of draft give t = 0.364 and a transition
    // of 2 / 0.364, about 5.5. Without draft, or with a gate as wide as the sub-runner, the
    // transition is out of reach and one piece runs to the feed.
    const float t = DraftTangent(draft);
    // Beyond the transition length the cone has reached the sub-runner's radius.
    const float transition = (t > 1e-6f && rg < rs) ? (rs - rg) / t : std::numeric_limits<float>::max();
    for (GatePlacement& gate : gates) {
        if (!gate.hasFeedPoint) continue;
        const glm::vec3 toFeed = gate.feedPoint - gate.pos;
        const float length = glm::length(toFeed);
        if (length < 1e-6f) continue;
        const glm::vec3 d = toFeed / length;
        const glm::vec3 start = gate.pos - d * overrun;
        // The start lies behind the gate point by the overrun, so the radius is reduced to bring
        // the cone to rg at gate.pos. The floor of 0.01 keeps a long overrun from giving a zero or
        // negative radius.
        const float r0 = std::max(rg - t * overrun, 0.01f);
        if (length <= transition) {
            Upload(BuildTaperedCylinder(start, gate.feedPoint, r0, draft), gate.gateMesh);
        } else {
            // With the transition of 5.5, a feed 20 away gets 5.5 of cone and 14.5 of straight
            // sub-runner, while one 4 away stays a single cone.
            const glm::vec3 mid = gate.pos + d * transition;
            Upload(BuildTaperedCylinder(start, mid, r0, draft), gate.gateMesh);
            Upload(BuildTaperedCylinder(mid, gate.feedPoint, rs, 0.0f), gate.subRunnerMesh);
        }
    }
}

void Scene::RebuildEjectorMeshes() {
    for (EjectorPlacement& ejector : ejectors) Release(ejector.pinMesh);
    if (ejectors.empty()) return;
    const MouldParameters p = Dimensions();
    const float radius = p.ejectorDiameter / 2.0f;
    const float length = p.ejectorLength;
    // Dimensions this small leave the ejectors without pins, as the old meshes are already
    // released.
    if (radius < 1e-4f || length < 1e-4f) return;
    for (EjectorPlacement& ejector : ejectors) {
        Upload(BuildTaperedCylinder(ejector.pos, ejector.pos - glm::vec3(0.0f, length, 0.0f), radius, 0.0f),
               ejector.pinMesh);
    }
}

void Scene::RebuildSprueOverlays() {
    overlays.sprueAxisLines.clear();
    overlays.sprueMouthLines.clear();
    if (sprue.hasSprue) {
        overlays.sprueAxisLines = {sprue.pathStart, sprue.pathEnd};
        const glm::vec3 axis =
            NormalizeOr(sprue.pathEnd - sprue.pathStart, glm::vec3(0.0f, -1.0f, 0.0f), 1e-6f);
        const CircleBasis basis = CircleBasisAround(axis);
        // The mouth circle is drawn as 32 chords of 11.25 degrees in the plane across the sprue's
        // axis. The last chord ends at i = 32, a full turn, which closes the circle.
        auto point = [&](int i) {
            const float angle = float(i) * 2.0f * kPi / 32.0f;
            return sprue.pathStart + (basis.u * std::cos(angle) + basis.v * std::sin(angle)) * sprue.radius;
        };
        for (int i = 0; i < 32; ++i) overlays.sprueMouthLines.insert(overlays.sprueMouthLines.end(), {point(i), point(i + 1)});
    }
    // Raised even when no lines remain, so that emptied overlays count as a change too.
    ++overlays.version;
}

void Scene::RebuildRunnerLines() {
    overlays.runnerLines.clear();
    if (sprue.hasPartingPoint) {
        for (const RunnerPoint& runner : runnerPoints) {
            overlays.runnerLines.insert(overlays.runnerLines.end(), {sprue.partingPos, runner.pos});
        }
    }
    ++overlays.version;
}

void Scene::RebuildVentOverlays() {
    overlays.ventCentreLines.clear();
    overlays.ventFootprintLines.clear();
    for (const VentPlacement& vent : vents) {
        if (vent.hasExit) overlays.ventCentreLines.insert(overlays.ventCentreLines.end(), {vent.channelStart, vent.channelExit});
        if (!vent.hasFootprint) continue;
        // The remainder joins corner 3 back to corner 0, so four corners give four edges.
        for (size_t i = 0; i < 4; ++i) {
            overlays.ventFootprintLines.insert(overlays.ventFootprintLines.end(),
                                               {vent.footprint[i], vent.footprint[(i + 1) % 4]});
        }
    }
    ++overlays.version;
}

// Vents keep the meshes they were built with; everything else follows the document and
// the current dimensions.
void Scene::RebuildFeaturePreviews() {
    // The sprue meshes need a sprue, but its overlay rebuild runs in either case, since it also
    // empties old lines.
    if (sprue.hasSprue) BuildSprueMeshes();
    RebuildSprueOverlays();
    RebuildRunnersAndGates();
    RebuildEjectorMeshes();
    RebuildVentOverlays();
}

// Expects indices of parts whose placement has already changed, as it reads their new matrices.
// Positions are worked out from the stored local values each time, so repeated moves do not add up
// rounding errors.
void Scene::FollowParents(const std::vector<int32_t>& changed) {
    bool ventMoved = false;
    bool gateMoved = false;
    auto follow = [&](int32_t parent, const glm::vec3& localPos, const glm::vec3& localNormal, glm::vec3& pos,
                      glm::vec3& normal) {
        const glm::mat4 m = ModelMatrix(parts[parent]);
        pos = glm::vec3(m * glm::vec4(localPos, 1.0f));
        // The inverse transpose keeps a normal square to its surface and undoes the transpose
        // taken in LinkToPart, so an unmoved part gives back the same normal.
        normal = NormalizeOr(glm::transpose(glm::inverse(glm::mat3(m))) * localNormal, glm::vec3(0.0f, 1.0f, 0.0f), 1e-6f);
    };
    auto isChanged = [&](int32_t parent) {
        return parent >= 0 && static_cast<size_t>(parent) < parts.size() && Contains(changed, parent);
    };

    const MouldParameters p = Dimensions();
    for (VentPlacement& vent : vents) {
        if (!isChanged(vent.parentIndex)) continue;
        glm::vec3 pos, normal;
        follow(vent.parentIndex, vent.localPos, vent.localNormal, pos, normal);
        Release(vent.ventMesh);
        // Without dimension fields a vent keeps its own overruns, while its width and length still
        // come from Dimensions().
        const float overrunStart = parameters ? p.ventOverrunStart : vent.overrunStart;
        const float overrunEnd = parameters ? p.ventOverrunEnd : vent.overrunEnd;
        vent = BuildVent(pos, normal, p.ventWidth, p.ventLength, overrunStart, overrunEnd,
                         ParentLink{vent.parentIndex, vent.localPos, vent.localNormal});
        ventMoved = true;
    }
    for (GatePlacement& gate : gates) {
        if (!isChanged(gate.parentIndex)) continue;
        follow(gate.parentIndex, gate.localPos, gate.localNormal, gate.pos, gate.normal);
        gateMoved = true;
    }
    if (ventMoved) RebuildVentOverlays();
    // A moved gate can have another nearest feed point, so the feeds are searched again before the
    // meshes are built.
    if (gateMoved) {
        UpdateGateFeeds();
        RebuildGateMeshes();
    }
}

} // namespace tavrel
