// One main pass attaches signals in test order, so a row's signals are a bit set that is turned
// into texts only for the rows that end up flagged; the outlier and poster passes follow.
#include "tool/EntryTests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/import/TextCase.h"
#include "core/import/Whitespace.h"
#include "core/session/AnalysisError.h"
#include "tool/BenfordTest.h"
#include "tool/DuplicateIndex.h"
#include "tool/ValueParsing.h"

namespace {

const char* const kNoJournal = "Add the journal export first.";
const char* const kNoAmountColumn = "Choose the amount column.";

// Used when the threshold option does not parse as a number.
constexpr double kDefaultLimit = 5000;
constexpr double kJustBelowShare = 0.95;
constexpr double kRoundUnit = 1000;
constexpr std::size_t kMinAmountsForOutliers = 8;
constexpr double kOutlierPercentile = 0.99;
constexpr double kOutlierMedianFactor = 5;
constexpr std::size_t kMinPostersForRarity = 50;
constexpr double kRarePosterShare = 0.02;
constexpr int kHighSignalCount = 3;
constexpr int kMediumSignalCount = 2;
// Bounds of a flagged row's texts beyond the cells they quote, for reserving the table.
constexpr std::size_t kMaxRowNumberDigits = 7;
constexpr std::size_t kMaxSignalsTextBytes = 256;

// In the order the tests add them to a row.
enum Signal : std::uint8_t {
    roundAmount = 1 << 0,
    justBelowLimit = 1 << 1,
    weekendPosting = 1 << 2,
    sensitiveWording = 1 << 3,
    duplicateEntry = 1 << 4,
    largeAmount = 1 << 5,
    rarePoster = 1 << 6,
};

constexpr std::array<std::string_view, 10> kSensitiveWords = {
    "plug", "adjust", "correction", "reclass", "misc", "suspense", "write off", "writeoff", "reverse", "manual"};

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A whole-word match of a sensitive word in lower-cased text.
bool hasSensitiveWord(std::string_view lower) {
    // Looks at the end of the match only, because the loop calls it just at positions where a word
    // starts.
    const auto wholeWordAt = [&](std::size_t i, std::string_view word) {
        if (lower.compare(i, word.size(), word) != 0) return false;
        const std::size_t end = i + word.size();
        return end == lower.size() || !isWordChar(lower[end]);
    };
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // A start needs a word character with none before it, so "misc" is not found inside
        // "xmisc". The space in "write off" is matched as part of the listed word.
        const bool startsWord = isWordChar(lower[i]) && (i == 0 || !isWordChar(lower[i - 1]));
        if (!startsWord) continue;
        for (const auto word : kSensitiveWords)
            if (word.front() == lower[i] && wholeWordAt(i, word)) return true;
    }
    return false;
}

// Lower case, every run of characters other than a-z and 0-9 as one space, trimmed.
void appendNormalizedText(std::string_view lower, std::string& out) {
    // A separator is only remembered here and written when another letter or digit follows, which
    // drops trailing ones; `any` drops leading ones. "rent - may" becomes "rent may". Bytes
    // outside ASCII count as separators. `any` covers this call alone, so text already in `out`
    // does not bring in a space.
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

// A comma is read as a decimal point, so "4500,50" means 4500.5. A limit of zero or less is kept
// as it is and switches the just-below test off.
double approvalLimitOf(const ValuesById& values) {
    const auto found = values.find("threshold");
    std::string text = found == values.end() ? std::string() : found->second;
    std::replace(text.begin(), text.end(), ',', '.');
    return parseDecimal(text).value_or(kDefaultLimit);
}

// The view points into the map's own string, so it is valid only while `values` lives unchanged.
std::string_view valueOr(const ValuesById& values, const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string_view() : std::string_view(found->second);
}

// Column position of an option's key; an unmapped option reads as empty without a lookup.
std::optional<std::size_t> columnOf(const SourceTable& table, std::string_view key) {
    if (key.empty()) return std::nullopt;
    return table.columnIndexOf(key);
}

// The positions are what cells are read through; the flags record only that an option names a key.
// The main pass uses the flags to skip whole tests, such as dates and posters, when the option was
// left empty.
struct Columns {
    std::optional<std::size_t> amount, date, account, desc, user, id;
    bool dateMapped, descMapped, userMapped, idMapped;
};

class Journal {
public:
    // Keeps a reference to the table, which must outlive this object, but copies nothing from
    // `values` except the resolved positions and flags.
    Journal(const SourceTable& table, const ValuesById& values) : table_(table) {
        const auto key = [&](const char* option) { return valueOr(values, option); };
        columns_.amount = columnOf(table, key("amount"));
        columns_.date = columnOf(table, key("date"));
        columns_.account = columnOf(table, key("account"));
        columns_.desc = columnOf(table, key("desc"));
        columns_.user = columnOf(table, key("user"));
        columns_.id = columnOf(table, key("id"));
        columns_.dateMapped = !key("date").empty();
        columns_.descMapped = !key("desc").empty();
        columns_.userMapped = !key("user").empty();
        columns_.idMapped = !key("id").empty();
    }
    const Columns& columns() const { return columns_; }
    // A column without a position reads as empty text, so callers can ask for optional columns
    // without checking first.
    std::string_view cell(std::size_t row, const std::optional<std::size_t>& column) const {
        return column ? table_.cell(row, *column) : std::string_view();
    }
    // Account, "|", the amount's shortest text, "|", the normalised description. Neither of the
    // last two can hold "|", so equal keys mean equal parts.
    void duplicateKey(std::size_t row, double amount, std::string_view lowerDescription,
                      std::string& key) const {
        // Assigning replaces the old content, so one buffer can serve row after row. The amount
        // that follows is the signed one, which keeps 1500 and -1500 from counting as duplicates.
        key.assign(cell(row, columns_.account));
        key += '|';
        appendShortestText(amount, key);
        key += '|';
        appendNormalizedText(lowerDescription, key);
    }

private:
    const SourceTable& table_;
    Columns columns_;
};

// Each signal has its own bit, so the number of set bits is the number of signals.
int signalCount(std::uint8_t signals) { return __builtin_popcount(signals); }

Severity gradeOf(int count) {
    if (count >= kHighSignalCount) return Severity::high;
    if (count == kMediumSignalCount) return Severity::medium;
    return Severity::low;
}

// The row number and the poster are read only when their bits are set, so a caller may pass 0 or
// an empty view for a row without those signals.
std::vector<std::string> signalTexts(std::uint8_t signals, const std::string& limitText,
                                     std::string_view description, int duplicateOfRowNumber,
                                     std::string_view poster) {
    std::vector<std::string> texts;
    if (signals & roundAmount) texts.emplace_back("Round amount");
    if (signals & justBelowLimit) texts.push_back("Just below " + limitText + " approval limit");
    if (signals & weekendPosting) texts.emplace_back("Posted on a weekend");
    if (signals & sensitiveWording)
        texts.push_back("Sensitive wording: \"" + std::string(description) + "\"");
    if (signals & duplicateEntry)
        texts.push_back("Same account, amount and text as row " + std::to_string(duplicateOfRowNumber));
    if (signals & largeAmount) texts.emplace_back("Unusually large amount");
    if (signals & rarePoster) texts.push_back("Rare poster \"" + std::string(poster) + "\"");
    return texts;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) text += separator;
        text += texts[i];
    }
    return text;
}

// Linear interpolation between the two nearest ranks of an ascending list.
double percentileOfSorted(const std::vector<double>& sorted, double share) {
    // The list must not be empty, or size() - 1 wraps around. Eight values at 0.99 give x = 6.93,
    // so the result lies 93% of the way from index 6 to index 7. When x is whole, both indexes are
    // the same and the value is taken as it is.
    const double x = static_cast<double>(sorted.size() - 1) * share;
    const auto below = static_cast<std::size_t>(std::floor(x));
    const auto above = static_cast<std::size_t>(std::ceil(x));
    return sorted[below] + (sorted[above] - sorted[below]) * (x - std::floor(x));
}

// Needs a non-empty ascending list. Eight values give the mean of indexes 3 and 4, nine give index
// 4.
double medianOfSorted(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

}  // namespace

// Reads the date column once to settle its order, then tests the rows one by one, collecting
// magnitudes and poster counts on the way. The outlier and poster tests need those complete
// collections, so they run afterwards. Only then are grades, texts, findings and metrics made,
// because a row's grade depends on its final set of signals.
AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values) {
    const auto slot = tables.find("gl");
    // The slot may be absent or hold a null table; both end with the same message before anything
    // is dereferenced.
    if (slot == tables.end() || !slot->second) throw AnalysisError(kNoJournal);
    if (valueOr(values, "amount").empty()) throw AnalysisError(kNoAmountColumn);

    const SourceTable& table = *slot->second;
    const Journal journal(table, values);
    const Columns& col = journal.columns();
    const std::size_t rowCount = table.rowCount();
    const double limit = approvalLimitOf(values);
    const std::string limitText = formatNumber(limit, 0);

    // All dates vote before the first is parsed, so that the main pass reads the whole column with
    // one hint instead of deciding row by row.
    DateOrderHint hint = DateOrderHint::none;
    if (col.dateMapped) {
        DateOrderVotes votes;
        for (std::size_t i = 0; i < rowCount; ++i) votes.add(journal.cell(i, col.date));
        hint = votes.result();
    }

    // Signed amount per row; NaN where the cell holds none.
    std::vector<double> amounts(rowCount, std::numeric_limits<double>::quiet_NaN());
    std::vector<std::uint8_t> signals(rowCount, 0);
    std::vector<std::uint32_t> flaggedOrder;  // rows in the order of their first signal
    std::unordered_map<std::uint32_t, int> duplicateOf;  // row -> row number of the earlier entry
    // A row enters the list only while its bits are still zero, so it is listed once however many
    // signals it gets. Setting the bits directly would leave the row out of the table.
    const auto addSignal = [&](std::size_t row, Signal signal) {
        if (signals[row] == 0) flaggedOrder.push_back(static_cast<std::uint32_t>(row));
        signals[row] |= signal;
    };

    std::vector<double> magnitudes;
    magnitudes.reserve(rowCount);
    // Works with row numbers and asks keyOfRow for the key text of a stored row, so the keys
    // themselves need not be kept for the whole journal.
    DuplicateIndex<> duplicates(rowCount);
    std::unordered_map<std::string_view, std::size_t> posterCounts;
    std::string lowerDescription;
    std::string key;
    std::string storedLower;
    std::string storedKey;
    // Rebuilds the key of a row already passed, which is why its amount must be in `amounts` by
    // then. It writes to its own buffers, because `key` still holds the current row's key while
    // the two are compared.
    const auto keyOfRow = [&](std::uint32_t row) -> std::string_view {
        if (col.descMapped) lowerForMatching(journal.cell(row, col.desc), storedLower);
        journal.duplicateKey(row, amounts[row], col.descMapped ? storedLower : std::string_view(), storedKey);
        return storedKey;
    };

    for (std::size_t i = 0; i < rowCount; ++i) {
        const auto amount = parseAmount(journal.cell(i, col.amount));
        // Rows without an amount, or with zero, stay NaN and take no part in the tests below, the
        // duplicate search or the poster counts.
        if (!amount || *amount == 0) continue;
        const double a = *amount;
        const double m = std::fabs(a);
        amounts[i] = a;
        magnitudes.push_back(m);

        // 3000 is round; 500 is too small, and 2500 leaves a remainder of 500.
        if (m >= kRoundUnit && std::fmod(m, kRoundUnit) == 0) addSignal(i, roundAmount);
        // With the default limit this covers 4750 up to just under 5000.
        if (limit > 0 && m < limit && m >= kJustBelowShare * limit) addSignal(i, justBelowLimit);
        if (col.dateMapped) {
            // A date that cannot be parsed simply gives no weekend signal; the row's other tests
            // go on.
            if (const auto date = parseDate(journal.cell(i, col.date), hint)) {
                const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(*date)).iso_encoding();
                // ISO numbering runs from Monday as 1, so 6 and 7 are Saturday and Sunday.
                if (weekday >= 6) addSignal(i, weekendPosting);
            }
        }
        lowerDescription.clear();
        if (col.descMapped) lowerForMatching(journal.cell(i, col.desc), lowerDescription);
        if (col.descMapped && hasSensitiveWord(lowerDescription)) addSignal(i, sensitiveWording);

        journal.duplicateKey(i, a, lowerDescription, key);
        if (const auto earlier = duplicates.replace(key, static_cast<std::uint32_t>(i), keyOfRow)) {
            // Keeps the row number the source table reports, not the loop index, since this number
            // is shown in the text.
            duplicateOf[static_cast<std::uint32_t>(i)] = table.row(*earlier).rowNumber();
            addSignal(i, duplicateEntry);
        }
        // The map's keys are views of the cell texts, not copies. A blank user is counted as a
        // poster of its own here, and so enters the total used for the shares.
        if (col.userMapped) ++posterCounts[journal.cell(i, col.user)];
    }

    // First-digit counts do not depend on the order of the amounts, so one list serves both.
    std::sort(magnitudes.begin(), magnitudes.end());
    // The sort above is what both helpers rely on, and the minimum also keeps them from an empty
    // list. Seven amounts of 100 and one of 1000 give a percentile of 937 and a median of 100, so
    // only the 1000 is flagged.
    if (magnitudes.size() >= kMinAmountsForOutliers) {
        const std::vector<double>& sorted = magnitudes;
        const double percentile = percentileOfSorted(sorted, kOutlierPercentile);
        const double median = medianOfSorted(sorted);
        for (std::size_t i = 0; i < rowCount; ++i) {
            // An untested row becomes 0 and fails the m > 0 check.
            const double m = std::isnan(amounts[i]) ? 0 : std::fabs(amounts[i]);
            if (m > 0 && m >= percentile && m > kOutlierMedianFactor * median) addSignal(i, largeAmount);
        }
    }

    // With a single poster there is nobody to be rare against. The map is also empty when no user
    // column was chosen.
    if (posterCounts.size() >= 2) {
        std::size_t tested = 0;
        for (const auto& [poster, count] : posterCounts) tested += count;
        for (std::size_t i = 0; i < rowCount; ++i) {
            const std::string_view poster = journal.cell(i, col.user);
            // Blank users helped to make up the total but are never flagged themselves.
            if (poster.empty()) continue;
            const auto found = posterCounts.find(poster);
            const std::size_t count = found == posterCounts.end() ? 0 : found->second;
            // One posting among 100 is a share of 0.01 and rare; one among 50 is exactly 0.02 and
            // not.
            if (tested >= kMinPostersForRarity &&
                static_cast<double>(count) / static_cast<double>(tested) < kRarePosterShare)
                addSignal(i, rarePoster);
        }
    }

    BenfordOutcome benford = benfordFirstDigit(magnitudes);

    AnalysisResult result;
    if (benford.finding) result.findings.push_back(*benford.finding);
    ResultTable flaggedTable("Flagged entries",
                             {"Row", "Entry", "Date", "Account", "Amount", "User", "Signals"}, true);
    std::size_t textBound = 0;
    for (const std::uint32_t i : flaggedOrder) {
        // The description is counted once, as it has no column of its own and appears only in the
        // sensitive wording text.
        textBound += kMaxRowNumberDigits + kMaxSignalsTextBytes + journal.cell(i, col.desc).size();
        for (const auto& column : {col.id, col.date, col.account, col.amount, col.user})
            textBound += 2 * journal.cell(i, column).size();  // the user's name may be quoted again
    }
    // Reserved from the sums above, so the count and the bound must cover the same rows that the
    // next loop adds.
    flaggedTable.reserve(flaggedOrder.size(), textBound);
    std::size_t highCount = 0;
    for (const std::uint32_t i : flaggedOrder) {
        const int count = signalCount(signals[i]);
        const Severity grade = gradeOf(count);
        highCount += grade == Severity::high;
        const auto dup = duplicateOf.find(i);
        // The 0 for a row without an earlier entry never reaches the text, since duplicateOf is
        // filled together with the duplicate bit.
        const std::vector<std::string> texts =
            signalTexts(signals[i], limitText, journal.cell(i, col.desc),
                        dup == duplicateOf.end() ? 0 : dup->second, journal.cell(i, col.user));
        const std::string rowNumber = std::to_string(table.row(i).rowNumber());
        flaggedTable.addRow({rowNumber, journal.cell(i, col.id), journal.cell(i, col.date),
                             journal.cell(i, col.account), journal.cell(i, col.amount),
                             journal.cell(i, col.user), joined(texts, "; ")},
                            grade);
        // Rows with a single signal stay in the table but get no finding of their own.
        if (grade == Severity::low) continue;
        const std::string heading =
            col.idMapped ? std::string(journal.cell(i, col.id)) : "Row " + rowNumber;
        // The poster test also visits rows without a tested amount, so a row can be here with NaN,
        // which is shown as 0.
        const double amount = std::isnan(amounts[i]) ? 0 : amounts[i];
        result.findings.push_back(Finding{grade,
                                          heading + ": " + std::to_string(count) + " risk signals",
                                          joined(texts, " \xC2\xB7 "), formatNumber(amount, 2)});
    }
    // Stable, so findings of equal severity keep their order: the Benford finding, pushed first,
    // stays ahead of entries of its own grade, and those stay in flagging order.
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });

    // Below the minimum sample the metric shows a placeholder instead of the conformity, and the
    // summary gains a sentence saying why.
    const bool benfordCounts = benford.amountCount >= kBenfordMinSample;
    const std::size_t flaggedCount = flaggedOrder.size();
    result.metrics = {
        {"Entries tested", std::to_string(magnitudes.size()), Tone::neutral},
        {"Flagged", std::to_string(flaggedCount), flaggedCount == 0 ? Tone::good : Tone::warn},
        {"High risk", std::to_string(highCount), highCount == 0 ? Tone::good : Tone::bad},
        {"Benford", benfordCounts ? benford.conformity : "n/a (<100)",
         benford.finding ? Tone::bad : Tone::neutral},
    };
    result.summary = std::to_string(flaggedCount) + " of " + std::to_string(magnitudes.size()) +
                     " entries carry at least one risk signal. Entries with several signals are listed "
                     "first; review them with the source documents.";
    if (!benfordCounts) result.summary += " Benford's test needs at least 100 amounts to be meaningful.";
    result.tables.push_back(std::move(flaggedTable));
    // Moved out last, after the metrics have read the other parts of `benford`.
    result.tables.push_back(std::move(benford.table));
    return result;
}
