#include "mould/MeshBoxVolume.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel {
namespace {

using Polygon = std::vector<gp_XYZ>;

struct Plane {
    gp_XYZ normal; // the kept side is normal · x <= offset
    double offset;
};

double Volume6(const gp_XYZ& o, const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
    return (a - o).Dot((b - o).Crossed(c - o));
}

double ConvexVolume(const std::vector<Polygon>& faces) {
    if (faces.empty()) return 0.0;
    const gp_XYZ reference = faces.front().front();
    double sum = 0.0;
    for (const Polygon& face : faces)
        for (size_t i = 1; i + 1 < face.size(); ++i)
            sum += Volume6(reference, face[0], face[i], face[i + 1]);
    return sum / 6.0;
}

// The cap closes the clipped polyhedron; being convex, its corners are ordered by angle.
Polygon Cap(Polygon points, const gp_XYZ& normal) {
    gp_XYZ centre(0.0, 0.0, 0.0);
    for (const gp_XYZ& p : points)
        centre += p;
    centre /= static_cast<double>(points.size());
    const gp_XYZ helper = std::abs(normal.X()) < 0.9 ? gp_XYZ(1.0, 0.0, 0.0) : gp_XYZ(0.0, 1.0, 0.0);
    const gp_XYZ u = normal.Crossed(helper).Normalized();
    const gp_XYZ v = normal.Crossed(u);
    std::sort(points.begin(), points.end(), [&](const gp_XYZ& a, const gp_XYZ& b) {
        return std::atan2((a - centre).Dot(v), (a - centre).Dot(u)) <
               std::atan2((b - centre).Dot(v), (b - centre).Dot(u));
    });
    return points;
}

void Clip(std::vector<Polygon>& faces, const Plane& plane) {
    std::vector<Polygon> kept;
    Polygon cap;
    for (const Polygon& face : faces) {
        Polygon clipped;
        for (size_t i = 0; i < face.size(); ++i) {
            const gp_XYZ& p = face[i];
            const gp_XYZ& q = face[(i + 1) % face.size()];
            const double dp = plane.normal.Dot(p) - plane.offset;
            const double dq = plane.normal.Dot(q) - plane.offset;
            if (dp <= 0.0) clipped.push_back(p);
            if (dp == 0.0) cap.push_back(p);
            if ((dp < 0.0 && dq > 0.0) || (dp > 0.0 && dq < 0.0)) {
                const gp_XYZ crossing = p + (q - p) * (dp / (dp - dq));
                clipped.push_back(crossing);
                cap.push_back(crossing);
            }
        }
        if (clipped.size() >= 3) kept.push_back(std::move(clipped));
    }
    if (cap.size() >= 3 && !kept.empty()) kept.push_back(Cap(std::move(cap), plane.normal));
    faces = std::move(kept);
}

} // namespace

double EnclosedVolume(const std::vector<gp_XYZ>& corners) {
    double sum = 0.0;
    const gp_XYZ origin(0.0, 0.0, 0.0);
    for (size_t t = 0; t + 2 < corners.size(); t += 3)
        sum += Volume6(origin, corners[t], corners[t + 1], corners[t + 2]);
    return sum / 6.0;
}

double VolumeInsideBox(const std::vector<gp_XYZ>& corners, const Bnd_Box& box) {
    if (box.IsVoid()) return 0.0;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_XYZ low(x0, y0, z0), high(x1, y1, z1);
    const std::array<Plane, 6> planes = {{{gp_XYZ(1, 0, 0), x1},
                                          {gp_XYZ(-1, 0, 0), -x0},
                                          {gp_XYZ(0, 1, 0), y1},
                                          {gp_XYZ(0, -1, 0), -y0},
                                          {gp_XYZ(0, 0, 1), z1},
                                          {gp_XYZ(0, 0, -1), -z0}}};
    const gp_XYZ centre = (low + high) / 2.0;
    auto inside = [&](const gp_XYZ& p) {
        return p.X() >= x0 && p.X() <= x1 && p.Y() >= y0 && p.Y() <= y1 && p.Z() >= z0 && p.Z() <= z1;
    };

    double sum = 0.0;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        gp_XYZ a = corners[t], b = corners[t + 1], c = corners[t + 2];
        const double full = Volume6(centre, a, b, c) / 6.0;
        if (full == 0.0) continue;
        if (inside(a) && inside(b) && inside(c)) {
            sum += full;
            continue;
        }
        if (full < 0.0) std::swap(b, c);
        const std::array<gp_XYZ, 4> points = {centre, a, b, c};
        bool outside = false;
        for (const Plane& plane : planes) {
            outside = std::all_of(points.begin(), points.end(),
                                  [&](const gp_XYZ& p) { return plane.normal.Dot(p) > plane.offset; });
            if (outside) break;
        }
        if (outside) continue;
        std::vector<Polygon> tetrahedron = {{a, b, c}, {centre, b, a}, {centre, c, b}, {centre, a, c}};
        for (const Plane& plane : planes) {
            if (tetrahedron.empty()) break;
            Clip(tetrahedron, plane);
        }
        const double clipped = ConvexVolume(tetrahedron);
        sum += full < 0.0 ? -clipped : clipped;
    }
    return sum;
}

} // namespace tavrel
