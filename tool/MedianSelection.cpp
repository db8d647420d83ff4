#include "tool/MedianSelection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

MedianAndPercentile medianAndUpperPercentile(std::vector<double>& values, double share) {
    const std::size_t n = values.size();
    const auto at = [&](std::size_t rank, std::vector<double>::iterator from) {
        std::nth_element(from, values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
        return values[rank];
    };
    const auto half = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    const double upperMiddle = at(n / 2, values.begin());
    const double median =
        n % 2 == 1 ? upperMiddle : (*std::max_element(values.begin(), half) + upperMiddle) / 2;
    // Everything from the middle on is now at least the upper middle, so the ranks above it are
    // selected within that half.
    const double x = static_cast<double>(n - 1) * share;
    const auto below = static_cast<std::size_t>(std::floor(x));
    const auto above = static_cast<std::size_t>(std::ceil(x));
    const double atBelow = at(below, half);
    const double atAbove =
        above == below ? atBelow
                       : *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(above), values.end());
    return {median, atBelow + (atAbove - atBelow) * (x - std::floor(x))};
}
