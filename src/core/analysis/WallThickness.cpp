#include "analysis/WallThickness.h"

#include "analysis/InParallel.h"
#include "analysis/TriangleRays.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A wall the ray meets within about 3° of its plane is passed over: whether a skimming ray
// crosses it is decided by rounding, and the reading would hang on it.
constexpr double kGrazing = 0.05;

// Rays start this share of the part's size inside, clear of the triangle they leave.
constexpr double kInset = 1e-5;

// A region below this share of the part's area is a few triangles whose rays grazed an edge
// or slipped through a seam between facets, not a wall worth reporting.
constexpr double kNoiseShare = 1e-3;

constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();

// A reading this far above the nominal is checked against the ball at the ray's midpoint:
// a ray along a wall, as from a plate's edge face, reads the wall's length, not its
// thickness. A small ball brings such a reading down to the nominal, never below it, as a
// ray off the middle of the wall finds a smaller ball than the wall holds.
constexpr double kCheckedAbove = 1.5;

constexpr size_t kBlock = 512;

// Triangle t's corners; false when an index is out of range or a coordinate is not finite.
bool Corners(const std::vector<float>& positions, const std::vector<uint32_t>& indices, size_t t,
             std::array<Vec, 3>& corners) {
    for (int k = 0; k < 3; ++k) {
        const size_t v = indices[3 * t + k];
        if (v >= positions.size() / 3) return false;
        for (int i = 0; i < 3; ++i) {
            corners[k][i] = positions[3 * v + i];
            if (!std::isfinite(corners[k][i])) return false;
        }
    }
    return true;
}

// Twice the triangle's area along its outward normal; zero for a triangle too thin to have one.
Vec AreaNormal(const std::array<Vec, 3>& c) {
    const Vec ab = Sub(c[1], c[0]), bc = Sub(c[2], c[1]), ca = Sub(c[0], c[2]);
    const Vec cross = Cross(ab, Scaled(ca, -1.0));
    const double longest = std::max({Dot(ab, ab), Dot(bc, bc), Dot(ca, ca)});
    return Dot(cross, cross) > 1e-24 * longest * longest ? cross : Vec{0, 0, 0};
}

Vec Centroid(const std::array<Vec, 3>& c) { return Scaled(Add(Add(c[0], c[1]), c[2]), 1.0 / 3.0); }

// The readings' extremes and their area-weighted median.
void Summarise(ThicknessMap& map, const std::vector<double>& areas) {
    std::vector<std::pair<float, double>> readings;
    double total = 0.0;
    for (size_t t = 0; t < map.perTriangle.size(); ++t) {
        if (std::isnan(map.perTriangle[t])) continue;
        readings.emplace_back(map.perTriangle[t], areas[t]);
        total += areas[t];
    }
    map.measured = !readings.empty();
    if (!map.measured) return;
    std::sort(readings.begin(), readings.end());
    map.minimum = readings.front().first;
    map.maximum = readings.back().first;
    double below = 0.0;
    for (const auto& [reading, area] : readings) {
        below += area;
        map.nominal = reading;
        if (below >= 0.5 * total) break;
    }
}

struct Welded {
    size_t operator()(const std::array<float, 3>& p) const {
        uint32_t bits[3];
        std::memcpy(bits, p.data(), sizeof bits);
        return (size_t(bits[0]) * 73856093u) ^ (size_t(bits[1]) * 19349663u) ^ (size_t(bits[2]) * 83492791u);
    }
};

size_t Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

std::vector<ThicknessRegion> Regions(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                     const ThicknessMap& map, bool thin, double bound) {
    const size_t n = std::min(indices.size() / 3, map.perTriangle.size());
    std::vector<ThicknessRegion> regions;
    try {
        std::vector<uint32_t> chosen;
        std::vector<Vec> centres;
        std::vector<double> areas(n, 0.0);
        double total = 0.0;
        for (size_t t = 0; t < n; ++t) {
            std::array<Vec, 3> c;
            if (!Corners(positions, indices, t, c)) continue;
            const Vec cross = AreaNormal(c);
            areas[t] = 0.5 * std::sqrt(Dot(cross, cross));
            total += areas[t];
            const float reading = map.perTriangle[t];
            if (areas[t] == 0.0 || !(thin ? reading < bound : reading > bound)) continue;
            chosen.push_back(uint32_t(t));
            centres.push_back(Centroid(c));
        }

        // Corners are joined by position, since a mesh may repeat a point for each face it bounds.
        std::unordered_map<std::array<float, 3>, uint32_t, Welded> ids;
        std::vector<std::pair<uint64_t, size_t>> edges;
        edges.reserve(3 * chosen.size());
        for (size_t slot = 0; slot < chosen.size(); ++slot) {
            uint32_t corner[3];
            for (int k = 0; k < 3; ++k) {
                const size_t v = indices[3 * size_t(chosen[slot]) + k];
                // Adding zero turns -0 into +0, whose bits differ.
                const std::array<float, 3> p{positions[3 * v] + 0.0f, positions[3 * v + 1] + 0.0f,
                                             positions[3 * v + 2] + 0.0f};
                corner[k] = ids.try_emplace(p, uint32_t(ids.size())).first->second;
            }
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = corner[k], b = corner[(k + 1) % 3];
                edges.emplace_back((uint64_t(std::min(a, b)) << 32) | std::max(a, b), slot);
            }
        }
        std::sort(edges.begin(), edges.end());
        std::vector<size_t> parent(chosen.size());
        std::iota(parent.begin(), parent.end(), size_t{0});
        for (size_t e = 1; e < edges.size(); ++e)
            if (edges[e].first == edges[e - 1].first)
                parent[Root(parent, edges[e].second)] = Root(parent, edges[e - 1].second);

        std::vector<size_t> regionOf(chosen.size(), std::numeric_limits<size_t>::max());
        for (size_t slot = 0; slot < chosen.size(); ++slot) {
            size_t& region = regionOf[Root(parent, slot)];
            if (region == std::numeric_limits<size_t>::max()) {
                region = regions.size();
                regions.emplace_back().thickness = map.perTriangle[chosen[slot]];
            }
            ThicknessRegion& into = regions[region];
            const uint32_t t = chosen[slot];
            into.triangles.push_back(t);
            into.area += areas[t];
            into.centre = Add(into.centre, Scaled(centres[slot], areas[t]));
            const double reading = map.perTriangle[t];
            into.thickness = thin ? std::min(into.thickness, reading) : std::max(into.thickness, reading);
        }
        std::erase_if(regions, [&](const ThicknessRegion& region) { return region.area < kNoiseShare * total; });
        for (ThicknessRegion& region : regions)
            region.centre = Scaled(region.centre, 1.0 / region.area);
        std::stable_sort(regions.begin(), regions.end(),
                         [](const ThicknessRegion& a, const ThicknessRegion& b) { return a.area > b.area; });
    } catch (const std::exception&) {
        regions.clear();
    }
    return regions;
}

} // namespace

ThicknessMap MeasureWallThickness(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    const size_t n = indices.size() / 3;
    ThicknessMap map;
    try {
        map.perTriangle.assign(n, kUnread);
        std::vector<double> corners(9 * n, 0.0);
        std::vector<Vec> normals(n, Vec{0, 0, 0});
        std::vector<double> areas(n, 0.0);
        Vec low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::max()};
        Vec high = Scaled(low, -1.0);
        for (size_t t = 0; t < n; ++t) {
            std::array<Vec, 3> c;
            if (!Corners(positions, indices, t, c)) continue;
            const Vec cross = AreaNormal(c);
            const double length = std::sqrt(Dot(cross, cross));
            // A degenerate triangle stays at zero, which the rays pass over.
            if (length == 0.0) continue;
            areas[t] = 0.5 * length;
            normals[t] = Scaled(cross, 1.0 / length);
            for (int k = 0; k < 3; ++k) {
                for (int i = 0; i < 3; ++i) {
                    corners[9 * t + 3 * k + i] = c[k][i];
                    low[i] = std::min(low[i], c[k][i]);
                    high[i] = std::max(high[i], c[k][i]);
                }
            }
        }
        if (low[0] > high[0]) return map;
        const double inset = kInset * std::sqrt(Dot(Sub(high, low), Sub(high, low)));
        TriangleRays rays(corners, normals);
        InParallel(n, kBlock, [&](size_t first, size_t last) {
            try {
                for (size_t t = first; t < last; ++t) {
                    if (areas[t] == 0.0) continue;
                    const std::array<Vec, 3> c{Vec{corners[9 * t], corners[9 * t + 1], corners[9 * t + 2]},
                                               Vec{corners[9 * t + 3], corners[9 * t + 4], corners[9 * t + 5]},
                                               Vec{corners[9 * t + 6], corners[9 * t + 7], corners[9 * t + 8]}};
                    const Vec inward = Scaled(normals[t], -1.0);
                    const Vec origin = Add(Centroid(c), Scaled(inward, inset));
                    if (const auto distance = rays.Exit(origin, inward, kGrazing, t))
                        map.perTriangle[t] = float(*distance + inset);
                }
            } catch (const std::exception&) {
                // The block's remaining triangles stay unread rather than ending the process.
            }
        });
        Summarise(map, areas);
        if (map.measured) {
            rays.PrepareDistances();
            const double checked = kCheckedAbove * map.nominal;
            InParallel(n, kBlock, [&](size_t first, size_t last) {
                try {
                    for (size_t t = first; t < last; ++t) {
                        const float reading = map.perTriangle[t];
                        if (!(reading > checked)) continue;
                        const std::array<Vec, 3> c{Vec{corners[9 * t], corners[9 * t + 1], corners[9 * t + 2]},
                                                   Vec{corners[9 * t + 3], corners[9 * t + 4], corners[9 * t + 5]},
                                                   Vec{corners[9 * t + 6], corners[9 * t + 7], corners[9 * t + 8]}};
                        const Vec middle = Add(Centroid(c), Scaled(normals[t], -0.5 * reading));
                        const double ball = std::max(2.0 * rays.Distance(middle), map.nominal);
                        map.perTriangle[t] = float(std::min(double(reading), ball));
                    }
                } catch (const std::exception&) {
                    // The block keeps its ray readings.
                }
            });
            Summarise(map, areas);
        }
    } catch (const std::exception&) {
        std::fill(map.perTriangle.begin(), map.perTriangle.end(), kUnread);
        map.measured = false;
    }
    return map;
}

std::vector<ThicknessRegion> ThinRegions(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                         const ThicknessMap& map, double below) {
    return Regions(positions, indices, map, true, below);
}

std::vector<ThicknessRegion> ThickRegions(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                          const ThicknessMap& map, double above) {
    return Regions(positions, indices, map, false, above);
}

} // namespace tavrel
