#include "import/UniteSolids.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace tavrel {
namespace {

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return std::abs(props.Mass());
}

std::vector<TopoDS_Shape> Solids(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        solids.push_back(it.Current());
    return solids;
}

// Groups of solids whose boxes meet, by the index of each group's first solid.
std::vector<size_t> GroupByBoxes(const std::vector<TopoDS_Shape>& solids) {
    std::vector<Bnd_Box> boxes(solids.size());
    for (size_t i = 0; i < solids.size(); ++i)
        BRepBndLib::Add(solids[i], boxes[i]);
    std::vector<size_t> root(solids.size());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](size_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (size_t i = 0; i < solids.size(); ++i)
        for (size_t j = i + 1; j < solids.size(); ++j)
            if (!boxes[i].IsOut(boxes[j])) root[find(j)] = find(i);
    for (size_t i = 0; i < solids.size(); ++i)
        root[i] = find(i);
    return root;
}

// The group fused; nothing when the fusion fails, is not valid or unites no two solids.
std::optional<UnitedSolids> Fuse(const std::vector<TopoDS_Shape>& group) {
    BRepAlgoAPI_Fuse fuse;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(group.front());
    for (size_t i = 1; i < group.size(); ++i)
        tools.Append(group[i]);
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetNonDestructive(true);
    fuse.Build();
    if (!fuse.IsDone() || fuse.Shape().IsNull()) return std::nullopt;
    const std::vector<TopoDS_Shape> results = Solids(fuse.Shape());
    // Which result each solid went into, found through a face of it that the fusion kept:
    // one result taking two of them is a union.
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(fuse.Shape(), TopAbs_FACE, TopAbs_SOLID, owners);
    std::vector<size_t> takes(results.size(), 0);
    std::vector<size_t> into(group.size(), results.size());
    for (size_t i = 0; i < group.size(); ++i) {
        for (TopExp_Explorer faceIt(group[i], TopAbs_FACE); faceIt.More() && into[i] == results.size(); faceIt.Next()) {
            if (fuse.IsDeleted(faceIt.Current())) continue;
            const TopTools_ListOfShape& images = fuse.Modified(faceIt.Current());
            const TopTools_ListOfShape* solids = owners.Seek(images.IsEmpty() ? faceIt.Current() : images.First());
            if (!solids || solids->IsEmpty()) continue;
            for (size_t r = 0; r < results.size(); ++r)
                if (results[r].IsSame(solids->First())) ++takes[into[i] = r];
        }
    }
    UnitedSolids united;
    double before = 0.0, after = 0.0;
    for (size_t r = 0; r < results.size(); ++r) {
        if (takes[r] < 2) continue;
        united.united += takes[r];
        after += Volume(results[r]);
    }
    if (united.united == 0) return std::nullopt;
    for (size_t i = 0; i < group.size(); ++i)
        if (into[i] < results.size() && takes[into[i]] >= 2) before += Volume(group[i]);
    united.overlapping = before - after > 1e-6 * before;
    // The faces split where the solids met are planes or surfaces of one piece again.
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), true, true, false);
    unify.Build();
    const TopoDS_Shape unified = unify.Shape();
    united.shape = !unified.IsNull() && BRepCheck_Analyzer(unified).IsValid() ? unified : fuse.Shape();
    if (!BRepCheck_Analyzer(united.shape).IsValid()) return std::nullopt;
    return united;
}

} // namespace

UnitedSolids UniteTouchingSolids(const TopoDS_Shape& shape) {
    UnitedSolids all;
    try {
        const std::vector<TopoDS_Shape> solids = Solids(shape);
        if (solids.size() < 2) return {};
        const std::vector<size_t> group = GroupByBoxes(solids);
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        size_t count = 0;
        for (size_t first = 0; first < solids.size(); ++first) {
            if (group[first] != first) continue;
            std::vector<TopoDS_Shape> members;
            for (size_t i = first; i < solids.size(); ++i)
                if (group[i] == first) members.push_back(solids[i]);
            std::optional<UnitedSolids> fused;
            if (members.size() > 1) fused = Fuse(members);
            if (fused) {
                all.united += fused->united;
                all.overlapping = all.overlapping || fused->overlapping;
                members = Solids(fused->shape);
            }
            for (const TopoDS_Shape& member : members) {
                builder.Add(compound, member);
                ++count;
            }
        }
        if (all.united == 0) return {};
        all.shape = count == 1 ? Solids(compound).front() : TopoDS_Shape(compound);
        return all;
    } catch (const Standard_Failure&) {
        return {};
    }
}

} // namespace tavrel
