#pragma once

#include <chrono>
#include <cstdio>

namespace tavrel::bench {

// Result lines every benchmark prints, so runs can be compared by anyone.
inline void Ratio(const char* name, double ours, double reference) { std::printf("RATIO %s %.4f\n", name, ours / reference); }
inline void Figure(const char* name, double value, const char* unit) { std::printf("FIGURE %s %.6g %s\n", name, value, unit); }

// Best wall time of `runs` calls, in seconds.
template <typename F> double BestSeconds(int runs, F&& body) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best) best = s;
    }
    return best;
}

} // namespace tavrel::bench
