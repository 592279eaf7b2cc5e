#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrel {

class TriangleRays;

// Which half forms a triangle of a part when the halves part along the pull direction.
enum class FaceClass : uint8_t {
    Upper,    // faces the pull direction, nothing of the part above it
    Lower,    // faces away from it, nothing of the part below it
    Vertical, // draft below the threshold: the halves scrape it as they part
    Undercut, // hidden both ways: it locks the part in the mould
};

struct UndercutRegion {
    double area = 0.0;             // mm²
    std::array<double, 3> point{}; // a point on it
};

// Where the faces of the upper and lower halves meet. Through a band of vertical faces the
// line may run at any height the band spans.
struct PartingLine {
    std::vector<std::vector<std::array<double, 3>>> loops; // polylines; a closed one ends where it starts
    double minY = 0.0, maxY = 0.0; // the least range of heights along the pull any parting line spans
    bool flat = false;             // one plane across the pull takes all of it
    double height = 0.0;           // that plane's height, the one nearest 0; the range's middle otherwise
    bool found = false;            // some faces of the upper half meet faces of the lower
};

struct MouldabilityReport {
    std::vector<FaceClass> classes; // one per triangle
    double undercutArea = 0.0, verticalArea = 0.0, totalArea = 0.0;
    std::vector<UndercutRegion> undercuts; // largest first
    PartingLine partingLine;
};

// A part's triangles with the corners of triangles that meet shared.
struct PartTriangles {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Welds corners at equal positions: a solid's tessellation repeats them face by face.
PartTriangles WeldTriangles(const std::vector<float>& positions, const std::vector<uint32_t>& indices);

// Classifies a part's triangles for pulls along any direction, casting one ray per triangle
// from its centre (two for a vertical one) against the part's own triangles.
class MouldabilityProbe {
public:
    explicit MouldabilityProbe(PartTriangles part);
    ~MouldabilityProbe();
    MouldabilityProbe(const MouldabilityProbe&) = delete;
    MouldabilityProbe& operator=(const MouldabilityProbe&) = delete;

    // `pull` is a unit vector; heights are measured along it. A face is vertical when its
    // draft is below `verticalBelowDeg`. With `detail` off, only the areas and the parting
    // line's range are worked out (no regions, no loops).
    MouldabilityReport Analyse(const std::array<double, 3>& pull, double verticalBelowDeg, bool detail = true) const;

    const PartTriangles& Part() const { return part; }
    double Size() const { return size; } // the diagonal of the part's box

private:
    void SmoothNormals();

    // Triangles meeting at a sharper angle belong to different faces of the part.
    static constexpr double kCreaseDegrees = 30.0;

    PartTriangles part;
    std::vector<std::array<int64_t, 3>> neighbours;            // across each edge; -1 at an open or shared edge
    std::vector<std::array<double, 3>> facets;                 // unit normals of the triangles' planes
    std::vector<std::array<double, 3>> normals;                // unit, smoothed over the faces they lie on
    std::vector<std::array<std::array<double, 3>, 3>> corners; // unit normals at each triangle's corners
    std::vector<double> areas;
    double size = 0.0;
    std::unique_ptr<TriangleRays> rays;
};

// The parting line's tolerance for a part of this size: 0.05 mm or 0.1 % of it.
double PartingTolerance(double size);

} // namespace tavrel
