/*
 * Gets and returns large blocks as 2 MiB-aligned mappings on Linux, and through the ordinary
 * operator new and delete for small sizes and on other systems. allocateLarge() and releaseLarge()
 * keep no record of a block: both decide from `bytes` alone, so the same size must be given to
 * each.
 */
#include "core/platform/LargeAllocation.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;

constexpr std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t step) {
    return (value + step - 1) / step * step;
}

}  // namespace

#if defined(__linux__)

void* allocateLarge(std::size_t bytes) {
    if (bytes < kHugePageBytes) return ::operator new(bytes);
    // The system hands out pages; one huge page more leaves room to align the block to one.
    const std::size_t size = roundUp(bytes, kHugePageBytes);
    void* raw = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // The surplus on both sides is unmapped. For 3 MiB, size is 4 MiB and the mapping 6 MiB; if it
    // starts at 7 MiB, the block starts at 8 MiB, and 1 MiB is cut off before it and 1 MiB after
    // it.
    const std::uintptr_t aligned = roundUp(start, kHugePageBytes);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t tail = start + size + kHugePageBytes - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Only advice: where huge pages are off, the block is filled page by page as usual.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void adviseLargeFill(void* block, std::size_t bytes) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Rounded inwards, so that memory next to the block is left alone: 5 MiB starting at 1 MiB
    // gives the advice for 2 to 6 MiB only.
    const std::uintptr_t first = roundUp(start, kHugePageBytes);
    const std::uintptr_t end = (start + bytes) / kHugePageBytes * kHugePageBytes;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

const char* releaseWholePages(const char* from, const char* to) noexcept {
    const std::uintptr_t first = roundUp(reinterpret_cast<std::uintptr_t>(from), kHugePageBytes);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / kHugePageBytes * kHugePageBytes;
    if (end <= first) return from;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    // The end can lie before `to`: from 1 to 5 MiB, only 2 to 4 MiB is released and 4 MiB
    // returned, a fitting `from` for the next call.
    return reinterpret_cast<const char*>(end);
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    // The same threshold as in allocateLarge(); were they to differ, heap memory would be unmapped
    // or a mapping handed to delete.
    if (bytes < kHugePageBytes) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, roundUp(bytes, kHugePageBytes));
}

#else

void* allocateLarge(std::size_t bytes) { return ::operator new(bytes); }

void adviseLargeFill(void*, std::size_t) noexcept {}

const char* releaseWholePages(const char* from, const char*) noexcept { return from; }

void releaseLarge(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif
