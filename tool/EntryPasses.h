// The passes that apply the signal rules over a whole journal: the main pass in row ranges on
// several threads, the duplicate index probed with prefetching, then outliers and rare posters.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/session/WorkProgress.h"
#include "tool/Journal.h"
#include "tool/MedianSelection.h"
#include "tool/PopulationTally.h"
#include "tool/RowSignals.h"
#include "tool/ValueParsing.h"

// What the main pass learns besides the signals it adds. Its lists are per row, so that each row
// range writes its own stretch in place and nothing is copied to join them.
struct MainPass {
    std::vector<double> amounts;           // signed; NaN where the row is not tested
    std::vector<std::uint64_t> keyHashes;  // the duplicate key's hash; 0 where the row is not tested
    std::unordered_map<std::string_view, std::size_t> posterCounts;
    DateOrderHint dateOrder = DateOrderHint::none;  // how the date column's texts were read
    PopulationTally population;

    bool tested(std::size_t row) const { return !std::isnan(amounts[row]); }
    // |amount| of every tested row, in row order.
    std::vector<double> testedMagnitudes() const;
};

// A row whose duplicate key an earlier row had, and that row.
struct Repeat {
    std::uint32_t row;
    std::uint32_t earlierRow;
};

// Round amounts, amounts just below the limit, weekend postings and sensitive wording. `progress`,
// when given, hears of the rows tested and can stop the pass with WorkCancelled.
MainPass runMainPass(const Journal& journal, double limit, RowSignals& signals, WorkProgress* progress = nullptr);
// Each repeat names the nearest earlier row with the same key; in row order. Reads only, so it
// may run beside the passes that need no signals.
std::vector<Repeat> findRepeats(const Journal& journal, const MainPass& pass);
void markRepeats(const std::vector<Repeat>& repeats, RowSignals& signals);
// From the tested rows' magnitudes, which it reorders; none below kMinAmountsForOutliers.
std::optional<MedianAndPercentile> outlierBoundsOf(std::vector<double>& magnitudes);
void markLargeAmounts(const MainPass& pass, const std::optional<MedianAndPercentile>& bounds, RowSignals& signals);
void markRarePosters(const Journal& journal, const MainPass& pass, RowSignals& signals);
