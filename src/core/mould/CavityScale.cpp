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

std::optional<TopoDS_Shape> ScaleToCavity(const TopoDS_Shape& placed, const Shrinkage& shrinkage) {
    if (!HasShrinkage(shrinkage) || placed.IsNull()) return placed;
    const auto [fx, fy, fz] = ShrinkageFactors(shrinkage);
    try {
        Bnd_Box box;
        BRepBndLib::AddOptimal(placed, box, true, false);
        if (box.IsVoid()) return std::nullopt;
        double xMin, yMin, zMin, xMax, yMax, zMax;
        box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
        const gp_Pnt fixed((xMin + xMax) / 2.0, 0.0, (zMin + zMax) / 2.0);

        if (fx == fy && fy == fz) {
            gp_Trsf scale;
            scale.SetScale(fixed, fx);
            BRepBuilderAPI_Transform transform(placed, scale, true);
            if (!transform.IsDone() || transform.Shape().IsNull()) return std::nullopt;
            return transform.Shape();
        }
        gp_GTrsf scale;
        scale.SetVectorialPart(gp_Mat(fx, 0.0, 0.0, 0.0, fy, 0.0, 0.0, 0.0, fz));
        scale.SetTranslationPart(gp_XYZ(fixed.X() * (1.0 - fx), 0.0, fixed.Z() * (1.0 - fz)));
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
