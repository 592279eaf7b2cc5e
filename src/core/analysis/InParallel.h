#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {

// Runs `work(first, last)` over [0, count) on the machine's cores. Blocks of `block` items are
// handed out in turn rather than split up front: rays across thick sections cost more than
// across thin ones.
template <typename Work> void InParallel(size_t count, size_t block, const Work& work) {
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t first = next.fetch_add(block); first < count; first = next.fetch_add(block))
            work(first, std::min(count, first + block));
    };
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads && t * block < count; ++t)
            pool.emplace_back(run);
    } catch (const std::system_error&) {
        // Fewer threads than asked for still finish the work.
    }
    run();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace tavrel
