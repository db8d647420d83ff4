// The signals of every row, and the order in which rows got their first signal: the main tests
// in row order, then rows first flagged as outliers, then rows first flagged for their poster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tool/EntrySignals.h"

class RowSignals {
public:
    enum Pass : std::uint8_t { mainTests, outliers, posters, passCount };

    explicit RowSignals(std::size_t rowCount) : signals_(rowCount, 0), firstPass_(rowCount, 0) {}

    void add(std::size_t row, Signal signal, Pass pass) {
        if (signals_[row] == 0) firstPass_[row] = pass;
        signals_[row] |= signal;
    }
    void addDuplicate(std::size_t row, int earlierRowNumber) {
        add(row, duplicateEntry, mainTests);
        duplicateOf_[static_cast<std::uint32_t>(row)] = earlierRowNumber;
    }
    std::uint8_t of(std::size_t row) const { return signals_[row]; }
    int duplicateOf(std::size_t row) const {
        const auto found = duplicateOf_.find(static_cast<std::uint32_t>(row));
        return found == duplicateOf_.end() ? 0 : found->second;
    }
    std::vector<std::uint32_t> flaggedOrder() const {
        std::vector<std::uint32_t> order;
        for (std::uint8_t pass = mainTests; pass < passCount; ++pass)
            for (std::size_t row = 0; row < signals_.size(); ++row)
                if (signals_[row] != 0 && firstPass_[row] == pass) order.push_back(static_cast<std::uint32_t>(row));
        return order;
    }

private:
    std::vector<std::uint8_t> signals_;
    std::vector<std::uint8_t> firstPass_;
    std::unordered_map<std::uint32_t, int> duplicateOf_;  // row -> row number of the earlier entry
};
