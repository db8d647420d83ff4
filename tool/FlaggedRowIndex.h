// Where a finding leads in the flagged-entries table: the flagged rows of its entry number (or its
// row alone when that row has no entry number or is the entry's only flagged row) and, for a
// duplicate, the row it repeats when that row is flagged too. An entry's list is made once, when a
// finding first asks for it, and shared by the findings of all its rows: an entry of 40,000
// flagged lines gives as many findings, while most entries' lines are graded low and give none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/results/AnalysisResult.h"
#include "tool/Journal.h"

class FlaggedRowIndex {
public:
    // `flaggedOrder` lists the flagged journal rows in the order of the table's rows; `table` is the
    // flagged-entries table's place among the result's tables.
    FlaggedRowIndex(const Journal& journal, const std::vector<std::uint32_t>& flaggedOrder, std::size_t table);

    // The rows of the finding about the table's row `position`, a duplicate of `earlierRow` (a
    // journal row) when it has one.
    FindingRows rowsOf(std::size_t position, std::optional<std::uint32_t> earlierRow);

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    std::size_t table_;
    std::vector<std::uint32_t> positionOfRow_;  // per journal row: its place in the table, or kNone
    std::vector<std::uint32_t> entryOf_;        // per place: its entry, or kNone when alone
    std::vector<std::uint32_t> entryPlaces_;    // the places of each entry in turn, ascending
    std::vector<std::uint32_t> entryStart_;     // per entry: where its places begin; then the end
    std::vector<std::shared_ptr<const std::vector<std::size_t>>> entries_;  // made when first asked for
};
