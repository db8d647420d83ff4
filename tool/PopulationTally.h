// What the main pass counts besides its signals, per row range and then joined in row order: the
// lines left untested and why, the dates it could not read, the exact sums, and what the warnings
// about the mapped columns need.
#pragma once

#include <cstddef>
#include <optional>

#include "tool/DecimalSum.h"

struct PopulationTally {
    std::size_t noAmount = 0;  // the amount cell is empty
    std::size_t zeroAmount = 0;
    std::size_t unreadableAmount = 0;
    std::size_t unreadableDates = 0;  // tested lines whose date cell gives no date
    DecimalSum debits;                // the positive tested amounts
    DecimalSum credits;               // the magnitudes of the negative ones
    // Tested lines whose cell in each of these columns is filled.
    std::size_t filledAccounts = 0;
    std::size_t filledDescriptions = 0;
    std::size_t filledPosters = 0;
    std::size_t filledEntryNumbers = 0;
    // Tested amounts read from a cell holding more than the number, and the first such row.
    std::size_t amountsFromText = 0;
    std::optional<std::size_t> firstAmountFromText;

    std::size_t untested() const { return noAmount + zeroAmount + unreadableAmount; }
    // The tally of the rows that follow this one's.
    void add(const PopulationTally& later);
};
