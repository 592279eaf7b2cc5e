#include "mould/CavityScale.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Trsf.hxx>

#include <exception>

namespace tavrel {

glm::vec3 CavityGrowth::Grow(const glm::vec3& point) const {
    const glm::dvec3 p(point);
    return glm::vec3(centre.x + (p.x - centre.x) * factors[0], centre.y + (p.y - centre.y) * factors[1],
                     centre.z + (p.z - centre.z) * factors[2]);
}

bool CavityGrowth::Holds(const glm::vec3& point, double margin) const {
    for (int axis = 0; axis < 3; ++axis) {
        if (point[axis] < boxMin[axis] - margin || point[axis] > boxMax[axis] + margin) return false;
    }
    return true;
}

std::optional<CavityGrowth> GrowthOf(const TopoDS_Shape& placed, const Shrinkage& shrinkage) {
    if (placed.IsNull()) return std::nullopt;
    try {
        Bnd_Box box;
        BRepBndLib::AddOptimal(placed, box, true, false);
        if (box.IsVoid()) return std::nullopt;
        CavityGrowth growth;
        box.Get(growth.boxMin.x, growth.boxMin.y, growth.boxMin.z, growth.boxMax.x, growth.boxMax.y, growth.boxMax.z);
        growth.centre =
            glm::dvec3((growth.boxMin.x + growth.boxMax.x) / 2.0, 0.0, (growth.boxMin.z + growth.boxMax.z) / 2.0);
        growth.factors = ShrinkageFactors(shrinkage);
        return growth;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const Shrinkage& shrinkage) {
    if (!HasShrinkage(shrinkage) || placed.IsNull()) return placed;
    const std::optional<CavityGrowth> growth = GrowthOf(placed, shrinkage);
    if (!growth) return std::nullopt;
    return ScaleToCavity(placed, *growth);
}

std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const CavityGrowth& growth) {
    const auto [fx, fy, fz] = growth.factors;
    if ((fx == 1.0 && fy == 1.0 && fz == 1.0) || placed.IsNull()) return placed;
    try {
        const gp_Pnt fixed(growth.centre.x, growth.centre.y, growth.centre.z);
        if (fx == fy && fy == fz) {
            gp_Trsf scale;
            scale.SetScale(fixed, fx);
            BRepBuilderAPI_Transform transform(placed, scale, true);
            if (!transform.IsDone() || transform.Shape().IsNull()) return std::nullopt;
            return transform.Shape();
        }
        gp_GTrsf scale;
        scale.SetVectorialPart(gp_Mat(fx, 0.0, 0.0, 0.0, fy, 0.0, 0.0, 0.0, fz));
        scale.SetTranslationPart(gp_XYZ(fixed.X() * (1.0 - fx), fixed.Y() * (1.0 - fy), fixed.Z() * (1.0 - fz)));
        BRepBuilderAPI_GTransform transform(placed, scale, true);
        if (!transform.IsDone() || transform.Shape().IsNull()) return std::nullopt;
        return transform.Shape();
    } catch (const Standard_Failure&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tavrel
