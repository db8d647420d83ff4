#include "tool/FlaggedRowIndex.h"

#include <algorithm>
#include <string_view>
#include <utility>

FlaggedRowIndex::FlaggedRowIndex(const Journal& journal, const std::vector<std::uint32_t>& flaggedOrder,
                                 std::size_t table)
    : table_(table), positionOfRow_(journal.table().rowCount(), kNone), entryOf_(flaggedOrder.size(), kNone) {
    for (std::size_t position = 0; position < flaggedOrder.size(); ++position)
        positionOfRow_[flaggedOrder[position]] = static_cast<std::uint32_t>(position);
    const JournalColumns& col = journal.columns();
    if (!col.idMapped) return;
    // Sorted by entry number and then place, each entry's places are consecutive and ascending.
    std::vector<std::pair<std::string_view, std::uint32_t>> byEntry;
    byEntry.reserve(flaggedOrder.size());
    for (std::size_t position = 0; position < flaggedOrder.size(); ++position) {
        const std::string_view entry = journal.cell(flaggedOrder[position], col.id);
        if (!entry.empty()) byEntry.emplace_back(entry, static_cast<std::uint32_t>(position));
    }
    std::sort(byEntry.begin(), byEntry.end());
    for (auto run = byEntry.begin(); run != byEntry.end();) {
        const auto end = std::find_if(run, byEntry.end(), [&](const auto& item) { return item.first != run->first; });
        if (end - run > 1) {
            auto rows = std::make_shared<std::vector<std::size_t>>();
            rows->reserve(static_cast<std::size_t>(end - run));
            for (auto item = run; item != end; ++item) {
                rows->push_back(item->second);
                entryOf_[item->second] = static_cast<std::uint32_t>(entries_.size());
            }
            entries_.push_back(std::move(rows));
        }
        run = end;
    }
}

FindingRows FlaggedRowIndex::rowsOf(std::size_t position, std::optional<std::uint32_t> earlierRow) const {
    FindingRows found{table_, nullptr, {}};
    if (entryOf_[position] != kNone) found.entryRows = entries_[entryOf_[position]];
    else found.extraRows.push_back(position);
    if (earlierRow && positionOfRow_[*earlierRow] != kNone) {
        const std::size_t earlier = positionOfRow_[*earlierRow];
        const bool inEntry =
            found.entryRows && std::binary_search(found.entryRows->begin(), found.entryRows->end(), earlier);
        if (!inEntry) found.extraRows.push_back(earlier);
    }
    std::sort(found.extraRows.begin(), found.extraRows.end());
    return found;
}
