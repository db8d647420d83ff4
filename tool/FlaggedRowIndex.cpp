/*
 * Finds, for one flagged entry line, the other flagged lines that belong with it. The constructor
 * groups the lines by entry number, and rowsOf then answers from those groups, adding the earlier
 * line of a duplicate. Places are positions in flaggedOrder rather than journal rows;
 * positionOfRow_ translates between them.
 */
#include "tool/FlaggedRowIndex.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

FlaggedRowIndex::FlaggedRowIndex(const Journal& journal, const std::vector<std::uint32_t>& flaggedOrder,
                                 std::size_t table)
    : table_(table), positionOfRow_(journal.table().rowCount(), kNone), entryOf_(flaggedOrder.size(), kNone) {
    for (std::size_t position = 0; position < flaggedOrder.size(); ++position)
        positionOfRow_[flaggedOrder[position]] = static_cast<std::uint32_t>(position);
    const JournalColumns& col = journal.columns();
    // Without an entry column each position keeps kNone, so rowsOf never touches the empty group
    // lists.
    if (!col.idMapped) return;
    // Grouped by the entry number's hash first: comparing the texts themselves made this sort the
    // dearest step of a run with millions of flagged lines. Equal hashes fall back on the text, so
    // each entry's places are still consecutive and ascending.
    struct Keyed {
        std::size_t hash;
        std::string_view entry;
        std::uint32_t position;
    };
    std::vector<Keyed> byEntry;
    byEntry.reserve(flaggedOrder.size());
    const std::hash<std::string_view> hashOf;
    for (std::size_t position = 0; position < flaggedOrder.size(); ++position) {
        const std::string_view entry = journal.cell(flaggedOrder[position], col.id);
        if (!entry.empty()) byEntry.push_back({hashOf(entry), entry, static_cast<std::uint32_t>(position)});
    }
    std::sort(byEntry.begin(), byEntry.end(), [](const Keyed& a, const Keyed& b) {
        if (a.hash != b.hash) return a.hash < b.hash;
        if (a.entry != b.entry) return a.entry < b.entry;
        return a.position < b.position;
    });
    entryPlaces_.reserve(byEntry.size());
    for (auto run = byEntry.begin(); run != byEntry.end();) {
        // Comparing the text is enough, since equal texts have equal hashes and so lie together.
        const auto end = std::find_if(run, byEntry.end(), [&](const auto& item) { return item.entry != run->entry; });
        // An entry with one flagged line gets no group; rowsOf returns that line by itself.
        if (end - run > 1) {
            entryStart_.push_back(static_cast<std::uint32_t>(entryPlaces_.size()));
            for (auto item = run; item != end; ++item) {
                entryOf_[item->position] = static_cast<std::uint32_t>(entryStart_.size() - 1);
                entryPlaces_.push_back(item->position);
            }
        }
        run = end;
    }
    // A closing bound, so that group g ends where g + 1 starts: groups of 3 and 2 places give 0,
    // 3, 5.
    entryStart_.push_back(static_cast<std::uint32_t>(entryPlaces_.size()));
    entries_.resize(entryStart_.size() - 1);
}

FindingRows FlaggedRowIndex::rowsOf(std::size_t position, std::optional<std::uint32_t> earlierRow) {
    FindingRows found{table_, nullptr, {}};
    if (const std::uint32_t entry = entryOf_[position]; entry != kNone) {
        // The list is built on first request and then shared by all lines of the entry.
        if (!entries_[entry])
            entries_[entry] = std::make_shared<const std::vector<std::size_t>>(
                entryPlaces_.begin() + entryStart_[entry], entryPlaces_.begin() + entryStart_[entry + 1]);
        found.entryRows = entries_[entry];
    } else {
        found.extraRows.push_back(position);
    }
    // An earlier row that was not flagged has no position and is left out.
    if (earlierRow && positionOfRow_[*earlierRow] != kNone) {
        const std::size_t earlier = positionOfRow_[*earlierRow];
        // The binary search relies on the places of a group being ascending.
        const bool inEntry =
            found.entryRows && std::binary_search(found.entryRows->begin(), found.entryRows->end(), earlier);
        if (!inEntry) found.extraRows.push_back(earlier);
    }
    // The earlier row can have the later position, because positions follow the flagging order.
    std::sort(found.extraRows.begin(), found.extraRows.end());
    return found;
}
