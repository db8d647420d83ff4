// Memory for large buffers that are filled once, front to back (a file's bytes, a table's cells).
// On Linux such a block is aligned to and advised for transparent huge pages, so that filling
// 20 MiB costs about ten page faults instead of five thousand: the first touch of a page is dear,
// most of all on virtual machines. Small blocks, and other systems, use the usual heap.
#pragma once

#include <cstddef>

// From this size every block the program allocates gets the advice of adviseLargeFill.
inline constexpr std::size_t kAdviseBlocksFromBytes = 4 * 1024 * 1024;

void* allocateLarge(std::size_t bytes);
// The same advice for a block from elsewhere that is about to be filled (a string reserved to
// the size it will reach), for the huge pages that lie wholly inside it.
void adviseLargeFill(void* block, std::size_t bytes) noexcept;
// `bytes` is the size the block was allocated with.
void releaseLarge(void* block, std::size_t bytes) noexcept;
// Gives the system back the whole huge pages between `from` and `to` in a block whose bytes there
// will not be read again, and returns where that stretch ends, or `from` when there was none.
// Elsewhere than on Linux the bytes stay and `from` is returned.
const char* releaseWholePages(const char* from, const char* to) noexcept;

// A block from allocateLarge, for a keeper of bytes shared without copying.
struct LargeBlock {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    explicit LargeBlock(std::size_t size) : bytes(static_cast<char*>(allocateLarge(size))), capacity(size) {}
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;
    ~LargeBlock() { releaseLarge(bytes, capacity); }
};

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t count) { return static_cast<T*>(allocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { releaseLarge(block, count * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};
