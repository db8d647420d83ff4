// How far a long read or run has come, shared between the worker doing it and the window showing
// it, and the way the window asks that work to stop. Work reports at intervals of many lines and
// checks for a stop there; stopped work throws WorkCancelled, and the caller keeps what it had.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

enum class WorkStage : std::uint8_t { reading, testing };

class WorkCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The work was cancelled."; }
};

class WorkProgress {
public:
    // Lines between two reports: often enough for a prompt stop, rarely enough to cost nothing.
    static constexpr std::uint64_t kLinesPerReport = 65536;

    // A new stage of `total` units (bytes to read, rows to test), none done yet.
    void begin(WorkStage stage, std::uint64_t total) {
        stage_.store(stage, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        checkpoint();
    }
    // `done` of the stage's units, and the lines counted so far; throws WorkCancelled after cancel().
    void report(std::uint64_t done, std::uint64_t lines) {
        done_.store(done, std::memory_order_relaxed);
        lines_.store(lines, std::memory_order_relaxed);
        checkpoint();
    }
    void checkpoint() const {
        if (cancelled_.load(std::memory_order_relaxed)) throw WorkCancelled();
    }
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }

    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    WorkStage stage() const { return stage_.load(std::memory_order_relaxed); }
    std::uint64_t done() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t total() const { return total_.load(std::memory_order_relaxed); }
    std::uint64_t lines() const { return lines_.load(std::memory_order_relaxed); }

private:
    std::atomic<WorkStage> stage_{WorkStage::reading};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> lines_{0};
    std::atomic<bool> cancelled_{false};
};
