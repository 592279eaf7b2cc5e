#include "analysis/DraftAnalysis.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tavrel {
namespace {

constexpr float kNoDraftLimit = 90.0f;
constexpr float kDegreesPerRadian = 57.29578f;

float SampleDraft(const gp_Dir& normal, const gp_Dir& pull) {
    // Only |n·p| matters, so the face orientation needs no correction.
    const double s = std::min(1.0, std::abs(normal.Dot(pull)));
    return static_cast<float>(std::asin(s)) * kDegreesPerRadian;
}

// The smallest draft over the face's triangles, sampled at each triangle's mean UV;
// nothing when the face has no usable sample.
std::optional<float> FaceDraft(const TopoDS_Face& face, const gp_Dir& pull) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
    if (triangulation.IsNull() || !triangulation->HasUVNodes()) return std::nullopt;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull()) return std::nullopt;

    std::optional<float> draft;
    for (Standard_Integer t = 1; t <= triangulation->NbTriangles(); ++t) {
        Standard_Integer n1 = 0, n2 = 0, n3 = 0;
        triangulation->Triangle(t).Get(n1, n2, n3);
        const gp_XY uv =
            (triangulation->UVNode(n1).XY() + triangulation->UVNode(n2).XY() + triangulation->UVNode(n3).XY()) / 3.0;
        try {
            GeomLProp_SLProps props(surface, uv.X(), uv.Y(), 1, 1e-7);
            if (!props.IsNormalDefined()) continue;
            draft = std::min(draft.value_or(kNoDraftLimit), SampleDraft(props.Normal(), pull));
        } catch (const Standard_Failure&) {
            // A sample the surface cannot evaluate is treated like one without a normal.
        }
    }
    return draft;
}

void AddMessages(DraftResult& result) {
    if (result.failCount > 0) {
        result.messages.push_back(
            {2, std::to_string(result.failCount) + " face(s) have draft below the fail threshold."});
    }
    if (result.warnCount > 0) {
        result.messages.push_back(
            {1, std::to_string(result.warnCount) + " face(s) have draft below the warn threshold."});
    }
    for (const DraftMessage& message : result.messages)
        result.status = std::max(result.status, message.severity);
}

float PreviewThreshold(std::optional<double> parsed, float fallback) {
    if (!parsed || std::isnan(*parsed)) return fallback;
    return static_cast<float>(std::clamp(*parsed, 0.0, 45.0));
}

} // namespace

DraftResult RunDraftAnalysis(const TopoDS_Shape& shape, const DraftSettings& settings) {
    DraftResult result;
    if (shape.IsNull()) return result;

    TopTools_IndexedMapOfShape faces;
    try {
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        if (faces.IsEmpty()) return result;
        BRepMesh_IncrementalMesh mesher(shape, settings.meshDeflection, false, 0.5, true);
        const auto& p = settings.pullDirection;
        const gp_Dir pull(static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]));

        result.minDraftDeg = kNoDraftLimit;
        for (int32_t f = 1; f <= faces.Extent(); ++f) {
            const std::optional<float> draft = FaceDraft(TopoDS::Face(faces(f)), pull);
            if (!draft) continue;
            ++result.facesAnalysed;
            result.minDraftDeg = std::min(result.minDraftDeg, *draft);
            if (*draft < settings.failBelowDeg) {
                result.failFaces.push_back(f);
            } else if (*draft < settings.warnBelowDeg) {
                result.warnFaces.push_back(f);
            }
        }
    } catch (const Standard_Failure&) {
        // A shape the kernel cannot mesh, or a zero pull direction: nothing analysed.
        return DraftResult{};
    }

    if (result.facesAnalysed == 0) return DraftResult{};
    result.failCount = static_cast<int32_t>(result.failFaces.size());
    result.warnCount = static_cast<int32_t>(result.warnFaces.size());
    AddMessages(result);
    return result;
}

DraftSettings PreviewDraftSettings(std::optional<double> failBelowDeg, std::optional<double> warnBelowDeg) {
    DraftSettings settings;
    settings.failBelowDeg = PreviewThreshold(failBelowDeg, 1.0f);
    settings.warnBelowDeg = std::max(PreviewThreshold(warnBelowDeg, 3.0f), settings.failBelowDeg);
    return settings;
}

DraftOverlay BuildDraftOverlay(const DraftResult& result, const std::vector<uint32_t>& indices,
                               const std::vector<int32_t>& faceNumbers) {
    DraftOverlay overlay{DraftOverlayGroup{{}, kDraftFailColour, true}, DraftOverlayGroup{{}, kDraftWarnColour, true},
                         DraftOverlayGroup{{}, kDraftPlainColour, false}};
    constexpr size_t kPlainGroup = 2;

    std::unordered_map<int32_t, size_t> groupOfFace;
    for (const int32_t face : result.failFaces) {
        if (face > 0) groupOfFace[face] = 0;
    }
    for (const int32_t face : result.warnFaces) {
        if (face > 0) groupOfFace[face] = 1;
    }

    for (size_t t = 0; t < indices.size() / 3; ++t) {
        const int32_t face = t < faceNumbers.size() ? faceNumbers[t] : 0;
        const auto found = groupOfFace.find(face);
        std::vector<uint32_t>& group = overlay[found != groupOfFace.end() ? found->second : kPlainGroup].indices;
        group.insert(group.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
    }
    return overlay;
}

} // namespace tavrel
