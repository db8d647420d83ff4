// The passes that apply the signal rules over a whole journal: the main pass in row ranges on
// several threads, the duplicate index probed with prefetching, then outliers and rare posters.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tool/Journal.h"
#include "tool/RowSignals.h"

// What the main pass learns besides the signals it adds: amounts, the duplicate key's hash and
// the poster counts.
struct MainPass {
    std::vector<double> amounts;           // signed, per row; NaN where the row is not tested
    std::vector<double> magnitudes;        // one per tested row
    std::vector<std::uint32_t> testedRows;
    std::vector<std::uint64_t> keyHashes;  // per tested row
    std::unordered_map<std::string_view, std::size_t> posterCounts;

    void append(MainPass&& part);
};

// Round amounts, amounts just below the limit, weekend postings and sensitive wording.
MainPass runMainPass(const Journal& journal, double limit, RowSignals& signals);
// Each repeat names the nearest earlier row with the same key.
void markDuplicates(const Journal& journal, const MainPass& pass, RowSignals& signals);
// Reorders `magnitudes`.
void markLargeAmounts(const MainPass& pass, std::vector<double>& magnitudes, RowSignals& signals);
void markRarePosters(const Journal& journal, const MainPass& pass, RowSignals& signals);
