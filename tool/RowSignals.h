// The signals of every row, and the order in which rows got their first signal: the main tests
// in row order, then rows first flagged as outliers, then rows first flagged for their poster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "tool/EntrySignals.h"

class RowSignals {
public:
    enum Pass : std::uint8_t { mainTests, outliers, posters, passCount };

    explicit RowSignals(std::size_t rowCount)
        : signals_(rowCount, 0), firstPass_(rowCount, 0), duplicateOf_(rowCount, kNoRow) {}

    void add(std::size_t row, Signal signal, Pass pass) {
        if (signals_[row] == 0) firstPass_[row] = pass;
        signals_[row] |= signal;
    }
    void addDuplicate(std::size_t row, std::uint32_t earlierRow) {
        add(row, duplicateEntry, mainTests);
        duplicateOf_[row] = earlierRow;
    }
    std::uint8_t of(std::size_t row) const { return signals_[row]; }
    // The earlier row that `row` repeats, if it is a duplicate.
    std::optional<std::uint32_t> duplicateOf(std::size_t row) const {
        return duplicateOf_[row] == kNoRow ? std::nullopt : std::optional<std::uint32_t>(duplicateOf_[row]);
    }
    std::vector<std::uint32_t> flaggedOrder() const {
        std::vector<std::uint32_t> order;
        for (std::uint8_t pass = mainTests; pass < passCount; ++pass)
            for (std::size_t row = 0; row < signals_.size(); ++row)
                if (signals_[row] != 0 && firstPass_[row] == pass) order.push_back(static_cast<std::uint32_t>(row));
        return order;
    }

private:
    static constexpr std::uint32_t kNoRow = std::numeric_limits<std::uint32_t>::max();

    std::vector<std::uint8_t> signals_;
    std::vector<std::uint8_t> firstPass_;
    std::vector<std::uint32_t> duplicateOf_;  // per row: the row it repeats, or kNoRow
};
