#pragma once

#include <cstdint>

namespace tavrel {

// Accepts a toggle only when the previous accepted one lies at least `interval` milliseconds back,
// so that a double click on a card's "Settings" button does not open and close it at once.
class ToggleDebounce {
public:
    explicit ToggleDebounce(int64_t intervalMs = 200) : interval(intervalMs) {}

    bool Accept(int64_t nowMs) {
        if (accepted && nowMs - last < interval) return false;
        accepted = true;
        last = nowMs;
        return true;
    }

private:
    int64_t interval;
    int64_t last = 0;
    bool accepted = false;
};

} // namespace tavrel
