#include "geometry/SegmentChains.h"

#include <cmath>
#include <deque>
#include <map>

namespace tavrel {

std::vector<std::vector<std::array<double, 3>>>
ChainSegments(const std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>>& segments, double tolerance) {
    using Point = std::array<double, 3>;
    using Key = std::array<long long, 3>;
    const double cell = tolerance > 0.0 ? tolerance : 1e-9;
    auto keyOf = [&](const Point& p) {
        return Key{std::llround(p[0] / cell), std::llround(p[1] / cell), std::llround(p[2] / cell)};
    };
    std::multimap<Key, size_t> ends; // end point -> segment
    for (size_t s = 0; s < segments.size(); ++s) {
        ends.emplace(keyOf(segments[s].first), s);
        ends.emplace(keyOf(segments[s].second), s);
    }
    std::vector<bool> used(segments.size(), false);
    // The unused segment ending at `at`, and its other end.
    auto next = [&](const Point& at, Point& other) {
        const auto range = ends.equal_range(keyOf(at));
        for (auto it = range.first; it != range.second; ++it) {
            const size_t s = it->second;
            if (used[s]) continue;
            used[s] = true;
            other = keyOf(segments[s].first) == it->first ? segments[s].second : segments[s].first;
            return true;
        }
        return false;
    };

    std::vector<std::vector<Point>> chains;
    for (size_t s = 0; s < segments.size(); ++s) {
        if (used[s]) continue;
        used[s] = true;
        std::deque<Point> chain{segments[s].first, segments[s].second};
        Point other;
        while (next(chain.back(), other))
            chain.push_back(other);
        while (keyOf(chain.front()) != keyOf(chain.back()) && next(chain.front(), other))
            chain.push_front(other);
        chains.emplace_back(chain.begin(), chain.end());
    }
    return chains;
}

} // namespace tavrel
