// Timing helpers of the screen benchmarks: milliseconds, medians, and running the event loop until
// a condition holds.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

namespace ui_bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the event loop until `done`, or fails after `waitMs`.
inline bool spinUntil(const std::function<bool()>& done, int waitMs) {
    const auto start = Clock::now();
    while (!done()) {
        if (millisecondsSince(start) > waitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

}  // namespace ui_bench
