// The median and a percentile at or above it, as a sorted list would give them (the percentile
// by linear interpolation between the two nearest ranks), found by selection instead of a sort.
#pragma once

#include <vector>

struct MedianAndPercentile {
    double median;
    double percentile;
};

// Reorders `values`, which must not be empty.
MedianAndPercentile medianAndUpperPercentile(std::vector<double>& values, double share);
