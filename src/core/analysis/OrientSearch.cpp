#include "analysis/OrientSearch.h"

#include "import/MeshSimplify.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace tavrel {
namespace {

using Vec = std::array<double, 3>;

Vec Normalised(const Vec& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The vertices of an icosahedron subdivided `levels` times, on the unit sphere: 2,562 at 4.
std::vector<Vec> SphereDirections(int levels) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec& p : points)
        p = Normalised(p);
    std::vector<std::array<size_t, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<size_t, size_t>, size_t> middles;
        auto middle = [&](size_t a, size_t b) {
            const auto key = std::minmax(a, b);
            const auto [at, added] = middles.try_emplace(key, points.size());
            if (added) {
                const Vec& p = points[a];
                const Vec& q = points[b];
                points.push_back(Normalised({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
            }
            return at->second;
        };
        std::vector<std::array<size_t, 3>> finer;
        for (const auto& f : faces) {
            const size_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    return points;
}

struct Score {
    double undercut = 0.0, vertical = 0.0, spread = 0.0;
};

// Less undercut, then less vertical area, then a flatter parting line; areas within a
// sliver of the part's area count as equal.
bool Better(const Score& a, const Score& b, double areaTolerance) {
    if (std::abs(a.undercut - b.undercut) > areaTolerance) return a.undercut < b.undercut;
    if (std::abs(a.vertical - b.vertical) > areaTolerance) return a.vertical < b.vertical;
    return a.spread < b.spread;
}

Score ScoreOf(const MouldabilityProbe& probe, const Vec& direction, double verticalBelowDeg) {
    const MouldabilityReport report = probe.Analyse(direction, verticalBelowDeg, false);
    const PartingLine& line = report.partingLine;
    return {report.undercutArea, report.verticalArea,
            line.found ? line.maxY - line.minY : std::numeric_limits<double>::max()};
}

// A copy small enough to judge thousands of directions on.
PartTriangles SearchCopy(const PartTriangles& part) {
    constexpr uint32_t kSearchTriangles = 2000;
    if (part.triangles.size() <= kSearchTriangles) return part;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    for (const Vec& p : part.points)
        positions.insert(positions.end(), {float(p[0]), float(p[1]), float(p[2])});
    for (const auto& t : part.triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    std::vector<float> outPositions;
    std::vector<uint32_t> outIndices;
    SimplifyMesh(positions, indices, kSearchTriangles, outPositions, outIndices);
    return WeldTriangles(outPositions, outIndices);
}

} // namespace

PullAdvice FindPullDirection(const PartTriangles& part, double verticalBelowDeg) {
    PullAdvice advice;
    if (part.triangles.empty()) return advice;
    const MouldabilityProbe search(SearchCopy(part));
    const double areaTolerance = 1e-4 * search.Analyse({0, 1, 0}, verticalBelowDeg, false).totalArea;

    // A direction and its opposite mould alike: one hemisphere is enough.
    std::vector<Vec> directions;
    for (const Vec& d : SphereDirections(4))
        if (d[1] > 1e-9 || (std::abs(d[1]) <= 1e-9 && (d[0] > 1e-9 || (std::abs(d[0]) <= 1e-9 && d[2] > 0.0))))
            directions.push_back(d);
    std::vector<Score> scores(directions.size());
    {
        std::vector<std::thread> pool;
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        for (size_t t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (size_t i = t; i < directions.size(); i += threads)
                    scores[i] = ScoreOf(search, directions[i], verticalBelowDeg);
            });
        }
        for (std::thread& thread : pool)
            thread.join();
    }
    size_t best = 0;
    for (size_t i = 1; i < directions.size(); ++i)
        if (Better(scores[i], scores[best], areaTolerance)) best = i;

    // Shrinking steps around the best, in two directions across it.
    Vec direction = directions[best];
    Score score = scores[best];
    for (double step = 2.0 * 3.14159265358979323846 / 180.0; step > 0.02 * 3.14159265358979323846 / 180.0;
         step /= 2.0) {
        const Vec helper = std::abs(direction[1]) < 0.9 ? Vec{0, 1, 0} : Vec{1, 0, 0};
        const Vec u = Normalised({direction[1] * helper[2] - direction[2] * helper[1],
                                  direction[2] * helper[0] - direction[0] * helper[2],
                                  direction[0] * helper[1] - direction[1] * helper[0]});
        const Vec v = {direction[1] * u[2] - direction[2] * u[1], direction[2] * u[0] - direction[0] * u[2],
                       direction[0] * u[1] - direction[1] * u[0]};
        bool moved = true;
        for (int rounds = 0; moved && rounds < 16; ++rounds) {
            moved = false;
            for (int k = 0; k < 8; ++k) {
                const double angle = k * 3.14159265358979323846 / 4.0;
                const double a = std::tan(step) * std::cos(angle), b = std::tan(step) * std::sin(angle);
                const Vec candidate =
                    Normalised({direction[0] + a * u[0] + b * v[0], direction[1] + a * u[1] + b * v[1],
                                direction[2] + a * u[2] + b * v[2]});
                const Score s = ScoreOf(search, candidate, verticalBelowDeg);
                if (!Better(s, score, areaTolerance)) continue;
                direction = candidate;
                score = s;
                moved = true;
                break;
            }
        }
    }
    if (direction[1] < 0.0) direction = {-direction[0], -direction[1], -direction[2]};

    const MouldabilityProbe whole(part);
    const MouldabilityReport report = whole.Analyse(direction, verticalBelowDeg);
    advice.direction = direction;
    advice.undercutArea = report.undercutArea;
    advice.verticalArea = report.verticalArea;
    advice.undercutRegions = report.undercuts.size();
    advice.flat = report.partingLine.flat;
    advice.partingHeight = report.partingLine.height;
    return advice;
}

} // namespace tavrel
