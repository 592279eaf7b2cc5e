#include "analysis/Mouldability.h"

#include "analysis/TriangleRays.h"
#include "geometry/SegmentChains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Runs `work(first, last)` over [0, count) split between the machine's cores.
template <typename Work> void InParallel(size_t count, const Work& work) {
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    if (threads == 1 || count < 256) {
        work(size_t{0}, count);
        return;
    }
    std::vector<std::thread> pool;
    const size_t chunk = (count + threads - 1) / threads;
    for (size_t t = 0; t < threads; ++t) {
        const size_t first = t * chunk, last = std::min(count, first + chunk);
        if (first < last) pool.emplace_back([&work, first, last] { work(first, last); });
    }
    for (std::thread& thread : pool)
        thread.join();
}

// Heights a parting line must pass through: each constraint allows [lo, hi] (lo > hi where
// it is a single height the line must meet at both ends).
struct Span {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
};

} // namespace

double PartingTolerance(double size) { return std::max(0.05, 1e-3 * size); }

// Undercut regions below this share of the part's area are dropped as noise.
constexpr double kNoiseArea = 1e-5;

PartTriangles WeldTriangles(const std::vector<float>& positions, const std::vector<uint32_t>& indices) {
    PartTriangles part;
    struct Hash {
        size_t operator()(const std::array<float, 3>& p) const {
            uint32_t bits[3];
            std::memcpy(bits, p.data(), sizeof bits);
            return (size_t(bits[0]) * 73856093u) ^ (size_t(bits[1]) * 19349663u) ^ (size_t(bits[2]) * 83492791u);
        }
    };
    std::unordered_map<std::array<float, 3>, uint32_t, Hash> index;
    index.reserve(positions.size() / 3);
    std::vector<uint32_t> welded(positions.size() / 3);
    for (size_t v = 0; v < welded.size(); ++v) {
        const std::array<float, 3> p{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
        const auto [at, added] = index.try_emplace(p, static_cast<uint32_t>(part.points.size()));
        if (added) part.points.push_back({p[0], p[1], p[2]});
        welded[v] = at->second;
    }
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= welded.size() || indices[t + 1] >= welded.size() || indices[t + 2] >= welded.size()) continue;
        const std::array<uint32_t, 3> triangle{welded[indices[t]], welded[indices[t + 1]], welded[indices[t + 2]]};
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2]) continue;
        part.triangles.push_back(triangle);
    }
    return part;
}

MouldabilityProbe::MouldabilityProbe(PartTriangles partIn) : part(std::move(partIn)) {
    const size_t n = part.triangles.size();
    facets.resize(n);
    normals.resize(n);
    areas.resize(n);
    std::vector<double> corners;
    corners.reserve(9 * n);
    Vec low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Vec high = Scaled(low, -1.0);
    for (size_t t = 0; t < n; ++t) {
        const auto& tri = part.triangles[t];
        const Vec& a = part.points[tri[0]];
        const Vec cross = Cross(Sub(part.points[tri[1]], a), Sub(part.points[tri[2]], a));
        const double length = std::sqrt(Dot(cross, cross));
        areas[t] = 0.5 * length;
        facets[t] = length > 0.0 ? Scaled(cross, 1.0 / length) : Vec{0, 0, 0};
        for (const uint32_t v : tri) {
            for (int k = 0; k < 3; ++k) {
                corners.push_back(part.points[v][k]);
                low[k] = std::min(low[k], part.points[v][k]);
                high[k] = std::max(high[k], part.points[v][k]);
            }
        }
    }
    if (n > 0) size = std::sqrt(Dot(Sub(high, low), Sub(high, low)));
    SmoothNormals();
    rays = std::make_unique<TriangleRays>(corners, normals);

    // An edge met by exactly two triangles joins them; open and non-manifold edges join none.
    neighbours.assign(n, {-1, -1, -1});
    std::unordered_map<uint64_t, std::pair<int64_t, int>> edges;
    std::unordered_map<uint64_t, int> uses;
    auto key = [](uint32_t a, uint32_t b) { return (uint64_t(std::min(a, b)) << 32) | std::max(a, b); };
    for (size_t t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k)
            ++uses[key(part.triangles[t][k], part.triangles[t][(k + 1) % 3])];
    for (size_t t = 0; t < n; ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint64_t edge = key(part.triangles[t][k], part.triangles[t][(k + 1) % 3]);
            if (uses[edge] != 2) continue;
            const auto [at, added] = edges.try_emplace(edge, int64_t(t), k);
            if (added) continue;
            neighbours[t][k] = at->second.first;
            neighbours[at->second.first][at->second.second] = int64_t(t);
        }
    }
}

MouldabilityProbe::~MouldabilityProbe() = default;

void MouldabilityProbe::SmoothNormals() {
    // A facet of a tessellated curved face leans off the surface by up to several degrees,
    // more than a draft: each triangle takes the mean of its corners' normals, each corner's
    // the normals of the triangles round it that meet it at no crease, weighted by their
    // angles there (area weights lean towards the larger triangles of an uneven mesh).
    const double crease = std::cos(kCreaseDegrees * 3.14159265358979323846 / 180.0);
    // The triangles round each point with their angles there, packed point by point.
    const size_t n = part.triangles.size();
    std::vector<uint32_t> first(part.points.size() + 1, 0);
    for (const auto& tri : part.triangles)
        for (const uint32_t v : tri)
            ++first[v + 1];
    for (size_t v = 0; v < part.points.size(); ++v)
        first[v + 1] += first[v];
    std::vector<std::pair<uint32_t, double>> around(first.back());
    std::vector<uint32_t> filled(first.begin(), first.end() - 1);
    for (size_t t = 0; t < n; ++t) {
        const auto& tri = part.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const Vec p = Sub(part.points[tri[(k + 1) % 3]], part.points[tri[k]]);
            const Vec q = Sub(part.points[tri[(k + 2) % 3]], part.points[tri[k]]);
            const Vec cross = Cross(p, q);
            around[filled[tri[k]]++] = {uint32_t(t), std::atan2(std::sqrt(Dot(cross, cross)), Dot(p, q))};
        }
    }
    corners.assign(n, {});
    for (size_t t = 0; t < n; ++t) {
        Vec sum{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            Vec corner{0, 0, 0};
            const uint32_t v = part.triangles[t][k];
            for (uint32_t i = first[v]; i < first[v + 1]; ++i) {
                const auto [u, angle] = around[i];
                if (Dot(facets[u], facets[t]) >= crease) corner = Add(corner, Scaled(facets[u], angle));
            }
            const double length = std::sqrt(Dot(corner, corner));
            corners[t][k] = length > 0.0 ? Scaled(corner, 1.0 / length) : facets[t];
            sum = Add(sum, corners[t][k]);
        }
        const double length = std::sqrt(Dot(sum, sum));
        normals[t] = length > 0.0 ? Scaled(sum, 1.0 / length) : facets[t];
    }
}

MouldabilityReport MouldabilityProbe::Analyse(const Vec& pull, double verticalBelowDeg, bool detail) const {
    MouldabilityReport report;
    const size_t n = part.triangles.size();
    report.classes.assign(n, FaceClass::Vertical);
    const double sinVertical = std::sin(verticalBelowDeg * 3.14159265358979323846 / 180.0);
    const double offset = 1e-5 * size;
    const Vec down = Scaled(pull, -1.0);
    InParallel(n, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            const auto& tri = part.triangles[t];
            const Vec centre =
                Scaled(Add(Add(part.points[tri[0]], part.points[tri[1]]), part.points[tri[2]]), 1.0 / 3.0);
            const Vec origin = Add(centre, Scaled(normals[t], offset));
            const double along = Dot(normals[t], pull);
            FaceClass& cls = report.classes[t];
            // Only material that faces the ray more steeply than a vertical face holds the part.
            if (std::abs(along) < sinVertical) {
                cls = rays->Blocked(origin, pull, sinVertical) && rays->Blocked(origin, down, sinVertical)
                          ? FaceClass::Undercut
                          : FaceClass::Vertical;
            } else if (along > 0.0) {
                cls = rays->Blocked(origin, pull, sinVertical) ? FaceClass::Undercut : FaceClass::Upper;
            } else {
                cls = rays->Blocked(origin, down, sinVertical) ? FaceClass::Undercut : FaceClass::Lower;
            }
        }
    });
    auto height = [&](uint32_t v) { return Dot(part.points[v], pull); };
    // Faces of one class joined across edges.
    std::vector<int64_t> group(n, -1);
    auto flood = [&](size_t seed, FaceClass cls, int64_t id, auto&& visit) {
        std::vector<size_t> stack{seed};
        group[seed] = id;
        while (!stack.empty()) {
            const size_t t = stack.back();
            stack.pop_back();
            visit(t);
            for (const int64_t u : neighbours[t]) {
                if (u < 0 || group[u] >= 0 || report.classes[u] != cls) continue;
                group[u] = id;
                stack.push_back(size_t(u));
            }
        }
    };

    // A region of a few slivers, too small to hold anything, is noise of the tessellation:
    // its faces count as vertical.
    double total = 0.0;
    for (size_t t = 0; t < n; ++t)
        total += areas[t];
    for (size_t t = 0; t < n; ++t) {
        if (report.classes[t] != FaceClass::Undercut || group[t] >= 0) continue;
        UndercutRegion region;
        std::vector<size_t> faces;
        double largest = -1.0;
        flood(t, FaceClass::Undercut, int64_t(report.undercuts.size()), [&](size_t f) {
            faces.push_back(f);
            region.area += areas[f];
            if (areas[f] <= largest) return;
            largest = areas[f];
            const auto& tri = part.triangles[f];
            region.point = Scaled(Add(Add(part.points[tri[0]], part.points[tri[1]]), part.points[tri[2]]), 1.0 / 3.0);
        });
        if (region.area >= kNoiseArea * total) {
            report.undercuts.push_back(region);
            continue;
        }
        for (const size_t f : faces)
            report.classes[f] = FaceClass::Vertical;
    }
    std::sort(report.undercuts.begin(), report.undercuts.end(),
              [](const UndercutRegion& a, const UndercutRegion& b) { return a.area > b.area; });
    std::fill(group.begin(), group.end(), -1);
    for (size_t t = 0; t < n; ++t) {
        report.totalArea += areas[t];
        if (report.classes[t] == FaceClass::Undercut) report.undercutArea += areas[t];
        if (report.classes[t] == FaceClass::Vertical) report.verticalArea += areas[t];
    }

    // On a smooth face the line runs where the surface turns from facing the pull to facing
    // away, found between the corners' normals; at a crease between the halves' faces it is
    // the edge itself. A band of vertical faces between them lets the line run anywhere from
    // the band's lower border to its upper one.
    std::vector<Span> spans;
    std::vector<std::pair<Vec, Vec>> segments;
    auto require = [&](const Vec& p, const Vec& q) {
        const double hp = Dot(p, pull), hq = Dot(q, pull);
        spans.push_back({std::max(hp, hq), std::min(hp, hq)});
        if (detail) segments.emplace_back(p, q);
    };
    for (size_t t = 0; t < n; ++t) {
        const FaceClass cls = report.classes[t];
        if (cls != FaceClass::Upper && cls != FaceClass::Lower) continue;
        std::vector<Vec> turn;
        for (int k = 0; k < 3; ++k) {
            const double fp = Dot(corners[t][k], pull), fq = Dot(corners[t][(k + 1) % 3], pull);
            if ((fp > 0.0) == (fq > 0.0)) continue;
            const Vec& p = part.points[part.triangles[t][k]];
            const Vec& q = part.points[part.triangles[t][(k + 1) % 3]];
            turn.push_back(Add(p, Scaled(Sub(q, p), fp / (fp - fq))));
        }
        if (turn.size() == 2) require(turn[0], turn[1]);
        if (cls != FaceClass::Upper) continue;
        for (int k = 0; k < 3; ++k) {
            const int64_t u = neighbours[t][k];
            if (u < 0 || report.classes[u] != FaceClass::Lower) continue;
            const uint32_t a = part.triangles[t][k], b = part.triangles[t][(k + 1) % 3];
            // The neighbour's corners at the same two points: a crease when they face the other way.
            bool crease = true;
            for (int j = 0; j < 3; ++j) {
                const uint32_t v = part.triangles[u][j];
                if ((v == a || v == b) && Dot(corners[u][j], pull) > 0.0) crease = false;
            }
            for (int j : {k, (k + 1) % 3})
                if (Dot(corners[t][j], pull) <= 0.0) crease = false;
            if (crease) require(part.points[a], part.points[b]);
        }
    }
    struct Band {
        std::vector<size_t> faces;
        Span span;
    };
    std::vector<Band> bands;
    for (size_t t = 0; t < n; ++t) {
        if (report.classes[t] != FaceClass::Vertical || group[t] >= 0) continue;
        Band band;
        bool upper = false, lower = false;
        double lowerTop = -std::numeric_limits<double>::infinity();
        double upperBottom = std::numeric_limits<double>::infinity();
        flood(t, FaceClass::Vertical, int64_t(bands.size()), [&](size_t f) {
            band.faces.push_back(f);
            for (int k = 0; k < 3; ++k) {
                const int64_t u = neighbours[f][k];
                if (u < 0) continue;
                const uint32_t a = part.triangles[f][k], b = part.triangles[f][(k + 1) % 3];
                const FaceClass beside = report.classes[u];
                if (beside != FaceClass::Lower && beside != FaceClass::Upper) continue;
                (beside == FaceClass::Lower ? lower : upper) = true;
                // Only where the neighbour's surface faces its own half: a smooth face turns
                // before its triangle ends.
                for (int j = 0; j < 3; ++j) {
                    const uint32_t v = part.triangles[u][j];
                    if (v != a && v != b) continue;
                    const double facing = Dot(corners[u][j], pull);
                    if (beside == FaceClass::Lower && facing <= 0.0) lowerTop = std::max(lowerTop, height(v));
                    if (beside == FaceClass::Upper && facing > 0.0) upperBottom = std::min(upperBottom, height(v));
                }
            }
        });
        if (!upper || !lower) continue;
        band.span = {lowerTop, upperBottom};
        spans.push_back(band.span);
        bands.push_back(std::move(band));
    }

    PartingLine& line = report.partingLine;
    line.found = !spans.empty();
    if (line.found) {
        double top = -std::numeric_limits<double>::infinity(), bottom = std::numeric_limits<double>::infinity();
        for (const Span& span : spans) {
            top = std::max(top, span.lo);
            bottom = std::min(bottom, span.hi);
        }
        // The heights every constraint allows run from `top` up to `bottom`.
        const double tolerance = PartingTolerance(size);
        line.flat = top - bottom <= 2.0 * tolerance;
        if (line.flat) {
            line.height = std::clamp(0.0, std::min(top, bottom), std::max(top, bottom));
            line.minY = line.maxY = line.height;
        } else {
            line.minY = bottom;
            line.maxY = top;
            line.height = 0.5 * (top + bottom);
        }
    }

    if (!detail) return report;
    // Each band is drawn where it is cut by the chosen height, within the band's own span.
    for (const Band& band : bands) {
        const double h =
            std::clamp(line.height, std::min(band.span.lo, band.span.hi), std::max(band.span.lo, band.span.hi));
        for (const size_t f : band.faces) {
            std::vector<Vec> cut;
            for (int k = 0; k < 3; ++k) {
                const Vec& p = part.points[part.triangles[f][k]];
                const Vec& q = part.points[part.triangles[f][(k + 1) % 3]];
                const double hp = Dot(p, pull) - h, hq = Dot(q, pull) - h;
                if ((hp < 0.0) == (hq < 0.0)) continue;
                cut.push_back(Add(p, Scaled(Sub(q, p), hp / (hp - hq))));
            }
            if (cut.size() == 2) segments.emplace_back(cut[0], cut[1]);
        }
    }
    line.loops = ChainSegments(segments, 1e-6 * size);

    return report;
}

} // namespace tavrel
