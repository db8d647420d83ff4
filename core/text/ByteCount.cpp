#include "core/text/ByteCount.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t countByte(std::string_view text, char byte) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t kStep = sizeof(__m128i);
    // Each byte lane counts its hits; it holds 255 before the lanes are summed.
    constexpr std::size_t kStepsPerSum = 255;
    const __m128i wanted = _mm_set1_epi8(byte);
    while (i + kStep <= text.size()) {
        const std::size_t steps = std::min(kStepsPerSum, (text.size() - i) / kStep);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t step = 0; step < steps; ++step, i += kStep) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, wanted));
        }
        // Two sums of eight lanes, each at most 2,040.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < text.size(); ++i) count += text[i] == byte ? 1 : 0;
    return count;
}
