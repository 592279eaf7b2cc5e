#include "mould/FeatureSolids.h"

#include "document/ModelMatrix.h"
#include "mould/WorldPlacement.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <glm/geometric.hpp>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel {
namespace {

// Keeps tool faces off the faces they cut, which makes booleans slow or unstable.
constexpr float kOvershoot = 0.1f;

gp_Pnt Point(const glm::vec3& p) { return gp_Pnt(double(p.x), double(p.y), double(p.z)); }
gp_Vec Vector(const glm::vec3& v) { return gp_Vec(double(v.x), double(v.y), double(v.z)); }
gp_Ax2 Frame(const glm::vec3& origin, const glm::vec3& direction) {
    return gp_Ax2(Point(origin), gp_Dir(Vector(direction)));
}

float TanOfDraft(float degrees) { return std::tan(std::clamp(degrees, 0.0f, 45.0f) * kDegreesToRadians); }

// OCCT builds zero-radius cylinders without complaint; they would only poison the booleans.
TopoDS_Shape Cylinder(const glm::vec3& origin, const glm::vec3& direction, float radius, float height) {
    if (radius < kZeroLength || height < kZeroLength) return {};
    try {
        BRepPrimAPI_MakeCylinder maker(Frame(origin, direction), radius, height);
        maker.Build();
        return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return {};
    }
}

TopoDS_Shape Frustum(const glm::vec3& origin, const glm::vec3& direction, float r1, float r2, float height) {
    if (std::max(r1, r2) < kZeroLength || height < kZeroLength) return {};
    try {
        BRepPrimAPI_MakeCone maker(Frame(origin, direction), r1, r2, height);
        maker.Build();
        return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return {};
    }
}

// A cone with equal radii is refused, so an untapered piece is a cylinder.
TopoDS_Shape Tapered(const glm::vec3& origin, const glm::vec3& direction, float r1, float r2, float height) {
    if (std::fabs(r2 - r1) > kZeroLength) return Frustum(origin, direction, r1, r2, height);
    return Cylinder(origin, direction, r1, height);
}

TopoDS_Face FootprintFace(const std::array<glm::vec3, 4>& corners) {
    std::array<TopoDS_Edge, 4> edges;
    for (size_t i = 0; i < edges.size(); ++i) {
        BRepBuilderAPI_MakeEdge edge(Point(corners[i]), Point(corners[(i + 1) % edges.size()]));
        if (!edge.IsDone()) return {};
        edges[i] = edge.Edge();
    }
    BRepBuilderAPI_MakeWire wire(edges[0], edges[1], edges[2], edges[3]);
    if (!wire.IsDone()) return {};
    BRepBuilderAPI_MakeFace face(wire.Wire(), true);
    return face.IsDone() ? face.Face() : TopoDS_Face();
}

} // namespace

SprueSolids MakeSprueSolids(const SprueRecord& sprue) {
    SprueSolids solids;
    if (!sprue.hasSprue) return solids;
    const glm::vec3 d = sprue.pathEnd - sprue.pathStart;
    const float length = glm::length(d);
    if (length <= kZeroLength) return solids;
    const glm::vec3 u = d / length;
    const float height = length + kOvershoot;
    const float r1 = sprue.radius;
    const float r2 = r1 + TanOfDraft(sprue.draftAngleDeg) * height;
    solids.body = Tapered(sprue.pathStart - kOvershoot * u, u, r1, r2, height);
    if (!sprue.isDirectInjection && sprue.coldSlugDepth > kZeroLength) {
        solids.coldSlug = Cylinder(sprue.pathEnd, u, r2, sprue.coldSlugDepth);
    }
    return solids;
}

RunnerSolids MakeRunnerSolids(const SprueRecord& sprue, const RunnerPoint& point, float rR, float D) {
    RunnerSolids solids;
    if (!sprue.hasPartingPoint) return solids;
    const glm::vec3 d = point.pos - sprue.partingPos;
    const float length = glm::length(d);
    if (length < kZeroLength || rR < kZeroLength) return solids;
    const glm::vec3 u = d / length;
    solids.runner = Cylinder(sprue.partingPos - kOvershoot * u, u, rR, length + 2.0f * kOvershoot);
    if (D > kZeroLength) solids.coldPlug = Cylinder(point.pos, u, rR, D);
    return solids;
}

GateSolids MakeGateSolids(const GatePlacement& gate, float rG, float draftDeg, float overrun, float rS) {
    GateSolids solids;
    if (!gate.hasFeedPoint) return solids;
    const glm::vec3 d = gate.feedPoint - gate.pos;
    const float length = glm::length(d);
    if (length < kZeroLength || rG < kZeroLength) return solids;
    const glm::vec3 u = d / length;
    const float back = overrun + kOvershoot;
    const glm::vec3 start = gate.pos - back * u;
    const float t = TanOfDraft(draftDeg);
    // Exactly rG at the part surface.
    const float r0 = std::max(rG - t * back, 0.01f);
    // How far past the surface the taper reaches the sub-runner radius.
    const float reach = t > kZeroLength && rS > rG ? (rS - rG) / t : std::numeric_limits<float>::max();
    const float total = length + back;
    if (reach >= length) {
        solids.gate = Tapered(start, u, r0, r0 + t * total, total);
        return solids;
    }
    solids.split = true;
    const float taper = reach + back;
    solids.gate = Frustum(start, u, r0, rS, taper);
    solids.subRunner = Cylinder(start + taper * u, u, rS, total - taper);
    return solids;
}

TopoDS_Shape MakeVentSolid(const VentPlacement& vent) {
    if (!vent.hasFootprint || !vent.hasExit) return {};
    const glm::vec3 d = vent.channelExit - vent.channelStart;
    const float length = glm::length(d);
    if (length < kZeroLength) return {};
    const glm::vec3 u = d / length;
    try {
        const TopoDS_Face face = FootprintFace(vent.footprint);
        if (face.IsNull()) return {};
        gp_Trsf back;
        back.SetTranslation(Vector(-u * vent.overrunStart));
        BRepBuilderAPI_Transform moved(face, back, true);
        if (!moved.IsDone()) return {};
        BRepPrimAPI_MakePrism prism(moved.Shape(), Vector(u * (length + vent.overrunStart + vent.overrunEnd)), false,
                                    true);
        return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return {};
    }
}

TopoDS_Shape MakeEjectorSolid(const EjectorPlacement& ejector, float rE, float length) {
    if (rE <= kZeroLength || length <= kZeroLength) return {};
    const glm::vec3 top(ejector.pos.x, ejector.pos.y + kOvershoot, ejector.pos.z);
    return Cylinder(top, glm::vec3(0.0f, -1.0f, 0.0f), rE, length + 2.0f * kOvershoot);
}

std::optional<TopoDS_Shape> PlacedPartSolid(const SceneObject& object) {
    if (object.sourcePath.empty() && !object.hasSolid) return std::nullopt;
    const std::optional<TopoDS_Shape> source =
        object.hasSolid ? std::optional<TopoDS_Shape>(object.shape) : ReadStepShape(object.sourcePath);
    if (!source || source->IsNull()) return std::nullopt;
    return PlaceInWorld(*source, object);
}

} // namespace tavrel
