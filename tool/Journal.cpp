#include "tool/Journal.h"

#include "core/text/TextCase.h"
#include "tool/LedgerlintTool.h"
#include "tool/ValueParsing.h"

namespace {

// Column position of an option's key; an unmapped option reads as empty without a lookup.
std::optional<std::size_t> columnOf(const SourceTable& table, std::string_view key) {
    if (key.empty()) return std::nullopt;
    return table.columnIndexOf(key);
}

// Lower case, every run of characters other than a-z and 0-9 as one space, trimmed.
void appendNormalizedText(std::string_view lower, std::string& out) {
    bool pendingSpace = false;
    bool any = false;
    for (const char c : lower) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pendingSpace && any) out.push_back(' ');
            out.push_back(c);
            pendingSpace = false;
            any = true;
        } else {
            pendingSpace = true;
        }
    }
}

}  // namespace

std::string_view optionValue(const ValuesById& values, const char* optionId) {
    const auto found = values.find(optionId);
    return found == values.end() ? std::string_view() : std::string_view(found->second);
}

Journal::Journal(const SourceTable& table, const ValuesById& values) : table_(table) {
    const auto key = [&](const char* optionId) { return optionValue(values, optionId); };
    columns_.amount = columnOf(table, key(kAmountOptionId));
    columns_.date = columnOf(table, key(kDateOptionId));
    columns_.account = columnOf(table, key(kAccountOptionId));
    columns_.desc = columnOf(table, key(kDescriptionOptionId));
    columns_.user = columnOf(table, key(kPosterOptionId));
    columns_.id = columnOf(table, key(kEntryNumberOptionId));
    columns_.dateMapped = !key(kDateOptionId).empty();
    columns_.descMapped = !key(kDescriptionOptionId).empty();
    columns_.userMapped = !key(kPosterOptionId).empty();
    columns_.idMapped = !key(kEntryNumberOptionId).empty();
}

void Journal::lowerDescription(std::size_t row, std::string& lower) const {
    lower.clear();
    if (columns_.descMapped) lowerForMatching(cell(row, columns_.desc), lower);
}

void Journal::duplicateKey(std::size_t row, double amount, std::string_view lowerDescription,
                           std::string& key) const {
    key.assign(cell(row, columns_.account));
    key += '|';
    appendShortestText(amount, key);
    key += '|';
    appendNormalizedText(lowerDescription, key);
}
