#include "tool/Journal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/text/TextCase.h"
#include "tool/LedgerlintTool.h"
#include "tool/MoreTestSettings.h"
#include "tool/ValueParsing.h"

namespace {

// Column position of an option's key; an unmapped option reads as empty without a lookup.
std::optional<std::size_t> columnOf(const SourceTable& table, std::string_view key) {
    if (key.empty()) return std::nullopt;
    return table.columnIndexOf(key);
}

// Lower case, every run of characters other than a-z and 0-9 as one space, trimmed. Written in
// place: it runs for every line of a journal.
void appendNormalizedText(std::string_view lower, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + lower.size());
    char* const first = out.data() + start;
    char* end = first;
    bool pendingSpace = false;
    for (const char c : lower) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pendingSpace && end != first) *end++ = ' ';
            *end++ = c;
            pendingSpace = false;
        } else {
            pendingSpace = true;
        }
    }
    out.resize(start + static_cast<std::size_t>(end - first));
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
    if (moreTestsOn(values)) {
        columns_.credit = columnOf(table, key(kCreditOptionId));
        // The amount column read as its own credit would cancel every line.
        if (columns_.credit == columns_.amount) columns_.credit.reset();
        columns_.entered = columnOf(table, key(kEnteredOptionId));
        columns_.approver = columnOf(table, key(kApproverOptionId));
        columns_.source = columnOf(table, key(kSourceOptionId));
    }
}

std::optional<double> Journal::amount(std::size_t row, AmountReading& reading, bool& cellsEmpty) const {
    const std::string_view debitCell = cell(row, columns_.amount);
    const std::optional<double> debit = parseAmount(debitCell, reading);
    if (!columns_.credit) {
        cellsEmpty = debitCell.empty();
        return debit;
    }
    const std::string_view creditCell = cell(row, *columns_.credit);
    AmountReading creditReading;
    const std::optional<double> credit = parseAmount(creditCell, creditReading);
    cellsEmpty = debitCell.empty() && creditCell.empty();
    if (!credit) return debit;
    if (!debit || *debit == 0) {
        reading = std::move(creditReading);
        return -*credit;
    }
    if (*credit == 0) return debit;
    // Both sides on one line: the sums take the net amount's digits.
    const double net = *debit - *credit;
    reading.ignoredText = reading.ignoredText || creditReading.ignoredText;
    reading.digits.clear();
    appendShortestText(std::fabs(net), reading.digits);
    return net;
}

std::string Journal::amountText(std::size_t row, double amount) const {
    if (!columns_.credit) return std::string(cell(row, columns_.amount));
    return std::isnan(amount) ? std::string() : formatNumber(amount, 2);
}

void Journal::lowerDescription(std::size_t row, std::string& lower) const {
    lower.clear();
    if (columns_.descMapped) lowerForMatching(cell(row, columns_.desc), lower);
}

bool Journal::hasSameKeyCells(std::size_t a, double amountA, std::size_t b, double amountB) const {
    // The key holds the amount's bytes: equal numbers with other bytes (0 and -0) are other keys.
    return std::memcmp(&amountA, &amountB, sizeof amountA) == 0 &&
           cell(a, columns_.account) == cell(b, columns_.account) && cell(a, columns_.desc) == cell(b, columns_.desc);
}

void Journal::duplicateKey(std::size_t row, double amount, std::string_view lowerDescription,
                           std::string& key) const {
    const std::string_view account = cell(row, columns_.account);
    const auto accountLength = static_cast<std::uint32_t>(account.size());
    key.assign(reinterpret_cast<const char*>(&accountLength), sizeof accountLength);
    key.append(account);
    key.append(reinterpret_cast<const char*>(&amount), sizeof amount);
    appendNormalizedText(lowerDescription, key);
}
