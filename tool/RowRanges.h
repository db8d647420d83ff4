// Splitting a pass over many rows between threads: consecutive ranges, the first on the calling
// thread, so that the parts can be joined in row order afterwards.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Below this many rows per part a thread costs more than it saves.
inline constexpr std::size_t kMinRowsPerPart = 20000;
inline constexpr std::size_t kMaxRowParts = 4;

inline std::size_t rowPartsFor(std::size_t rowCount) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(rowCount / kMinRowsPerPart, 1, std::min(cores, kMaxRowParts));
}

// Calls `work(part, begin, end)` once per part; a failure in any part is rethrown here after all
// parts have ended.
template <typename Work>
void forEachRowRange(std::size_t rowCount, std::size_t parts, Work work) {
    const auto boundary = [&](std::size_t part) { return rowCount * part / parts; };
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < parts; ++part) {
        threads.emplace_back([&, part] {
            try {
                work(part, boundary(part), boundary(part + 1));
            } catch (...) {
                failures[part] = std::current_exception();
            }
        });
    }
    try {
        work(std::size_t{0}, boundary(0), boundary(1));
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
