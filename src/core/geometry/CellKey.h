#pragma once

#include <cstdint>

namespace tavrel {

// A cell of a regular grid as one 64-bit key: 21 bits per axis, x highest. Coordinates
// are taken modulo 2^21, so grids of up to 2^21 cells per axis give distinct keys.
inline uint64_t CellKey(uint64_t cx, uint64_t cy, uint64_t cz) {
    constexpr uint64_t kAxisMask = 0x1FFFFF;
    return ((((cx & kAxisMask) << 21) | (cy & kAxisMask)) << 21) | (cz & kAxisMask);
}

} // namespace tavrel
