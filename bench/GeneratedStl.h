#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::bench {

// A closed torus of 2 · rings · segments facets, written facet by facet with float
// corners, the way exporters write them: every shared corner repeats its exact bits.
inline void WriteTorusStl(const std::string& path, int rings, int segments) {
    std::vector<float> grid(size_t(rings) * segments * 3);
    for (int i = 0; i < rings; ++i) {
        const double u = 2.0 * 3.14159265358979323846 * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double v = 2.0 * 3.14159265358979323846 * j / segments;
            float* p = &grid[(size_t(i) * segments + j) * 3];
            p[0] = float((60.0 + 20.0 * std::cos(v)) * std::cos(u));
            p[1] = float(20.0 * std::sin(v));
            p[2] = float((60.0 + 20.0 * std::cos(v)) * std::sin(u));
        }
    }
    auto corner = [&](int i, int j) { return &grid[(size_t(i % rings) * segments + j % segments) * 3]; };

    std::ofstream out(path, std::ios::binary);
    char header[80] = "solid torus written by the benchmark";
    out.write(header, sizeof header);
    const auto count = uint32_t(2 * rings * segments);
    out.write(reinterpret_cast<const char*>(&count), 4);
    char facet[50] = {};
    auto writeFacet = [&](const float* a, const float* b, const float* c) {
        std::memcpy(facet + 12, a, 12);
        std::memcpy(facet + 24, b, 12);
        std::memcpy(facet + 36, c, 12);
        out.write(facet, sizeof facet);
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            writeFacet(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1));
            writeFacet(corner(i, j), corner(i + 1, j + 1), corner(i + 1, j));
        }
    }
    if (!out) throw std::runtime_error("could not write " + path);
}

} // namespace tavrel::bench
