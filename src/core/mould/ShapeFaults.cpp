#include "mould/ShapeFaults.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>

namespace tavrel {
namespace {

const char* Words(BRepCheck_Status status) {
    switch (status) {
    case BRepCheck_NoError: return nullptr;
    case BRepCheck_FreeEdge:
    case BRepCheck_NotClosed: return "open shell";
    case BRepCheck_SelfIntersectingWire:
    case BRepCheck_IntersectingWires: return "self-intersecting face boundary";
    case BRepCheck_BadOrientation:
    case BRepCheck_BadOrientationOfSubshape:
    case BRepCheck_UnorientableShape: return "faces wrongly oriented";
    case BRepCheck_NotConnected:
    case BRepCheck_InvalidImbricationOfShells:
    case BRepCheck_EnclosedRegion: return "disconnected or nested shells";
    case BRepCheck_EmptyWire:
    case BRepCheck_EmptyShell:
    case BRepCheck_RedundantEdge:
    case BRepCheck_RedundantWire:
    case BRepCheck_RedundantFace:
    case BRepCheck_InvalidWire:
    case BRepCheck_InvalidImbricationOfWires:
    case BRepCheck_InvalidMultiConnexity:
    case BRepCheck_SubshapeNotInShape: return "broken topology";
    case BRepCheck_InvalidToleranceValue: return "bad tolerances";
    case BRepCheck_CheckFail: return "not checkable";
    default: return "edges off their faces";
    }
}

void Collect(const BRepCheck_ListOfStatus& statuses, std::vector<std::string>& words) {
    for (const BRepCheck_Status status : statuses) {
        const char* text = Words(status);
        if (text && std::find(words.begin(), words.end(), text) == words.end()) words.push_back(text);
    }
}

} // namespace

std::vector<std::string> ShapeFaults(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return {"not checkable"};
    std::vector<std::string> words;
    try {
        const BRepCheck_Analyzer analyzer(shape);
        if (analyzer.IsValid()) return words;
        for (const TopAbs_ShapeEnum type :
             {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX}) {
            for (TopExp_Explorer it(shape, type); it.More(); it.Next()) {
                Handle(BRepCheck_Result) result;
                try {
                    result = analyzer.Result(it.Current());
                } catch (const Standard_Failure&) {
                    continue;
                }
                if (result.IsNull()) continue;
                Collect(result->Status(), words);
                for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
                    Collect(result->StatusOnShape(), words);
            }
        }
    } catch (const Standard_Failure&) {
        return {"not checkable"};
    }
    if (words.empty()) words.push_back("not valid");
    return words;
}

std::vector<std::string> NewFaults(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> added;
    for (const std::string& fault : after)
        if (std::find(before.begin(), before.end(), fault) == before.end()) added.push_back(fault);
    return added;
}

} // namespace tavrel
