// A hint that memory is about to be read, so that its load is under way before it is needed.
#pragma once

inline void prefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
