#include "core/text/DigitGroups.h"

std::string groupThousands(std::string_view integerDigits) {
    std::string grouped;
    const std::size_t n = integerDigits.size();
    grouped.reserve(n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(integerDigits[i]);
    }
    return grouped;
}
