// Every large block the program allocates is advised for huge pages, not only the buffers that
// ask for it: the analysis of ten million lines fills its per-line lists, its tables and its
// outputs with about a gigabyte more. Blocks stay the C library's, so the usual delete frees
// them. Kept alone in its file, so that a program defining its own operator new (a test that
// counts allocations) does not link this one. Sanitizers keep their allocator and its checks.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "core/platform/LargeAllocation.h"

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

void* operator new(std::size_t bytes) {
    for (;;) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) {
            if (bytes >= kAdviseBlocksFromBytes) adviseLargeFill(block, bytes);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

#endif
