// First-digit test of a set of amounts against Benford's law.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/results/AnalysisResult.h"

inline constexpr std::size_t kBenfordMinSample = 100;

struct BenfordOutcome {
    std::size_t amountCount = 0;  // N
    double meanAbsoluteDeviation = 0;
    std::string conformity;
    ResultTable table;
    std::optional<Finding> finding;  // only with at least kBenfordMinSample amounts
};

// `magnitudes` are the absolute values of non-zero amounts.
BenfordOutcome benfordFirstDigit(const std::vector<double>& magnitudes);
