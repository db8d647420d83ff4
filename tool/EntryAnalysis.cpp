// One main pass attaches signals in test order, so a row's signals are a bit set that is turned
// into texts only for the rows that end up flagged; the outlier and poster passes follow.
#include "tool/EntryAnalysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/text/TextCase.h"
#include "core/text/Whitespace.h"
#include "core/session/AnalysisError.h"
#include "tool/BenfordFirstDigit.h"
#include "tool/DuplicateIndex.h"
#include "tool/RowRanges.h"
#include "tool/ValueParsing.h"

namespace {

const char* const kNoJournal = "Add the journal export first.";
const char* const kNoAmountColumn = "Choose the amount column.";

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
    const auto wholeWordAt = [&](std::size_t i, std::string_view word) {
        if (lower.compare(i, word.size(), word) != 0) return false;
        const std::size_t end = i + word.size();
        return end == lower.size() || !isWordChar(lower[end]);
    };
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const bool startsWord = isWordChar(lower[i]) && (i == 0 || !isWordChar(lower[i - 1]));
        if (!startsWord) continue;
        for (const auto word : kSensitiveWords)
            if (word.front() == lower[i] && wholeWordAt(i, word)) return true;
    }
    return false;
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

double approvalLimitOf(const ValuesById& values) {
    const auto found = values.find("threshold");
    std::string text = found == values.end() ? std::string() : found->second;
    std::replace(text.begin(), text.end(), ',', '.');
    return parseDecimal(text).value_or(kDefaultLimit);
}

std::string_view valueOr(const ValuesById& values, const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string_view() : std::string_view(found->second);
}

// Column position of an option's key; an unmapped option reads as empty without a lookup.
std::optional<std::size_t> columnOf(const SourceTable& table, std::string_view key) {
    if (key.empty()) return std::nullopt;
    return table.columnIndexOf(key);
}

struct Columns {
    std::optional<std::size_t> amount, date, account, desc, user, id;
    bool dateMapped, descMapped, userMapped, idMapped;
};

class Journal {
public:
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
    std::string_view cell(std::size_t row, const std::optional<std::size_t>& column) const {
        return column ? table_.cell(row, *column) : std::string_view();
    }
    // The lower-cased description, or "" when the column is not mapped.
    void lowerDescription(std::size_t row, std::string& lower) const {
        lower.clear();
        if (columns_.descMapped) lowerForMatching(cell(row, columns_.desc), lower);
    }
    // Account, "|", the amount's shortest text, "|", the normalised description. Neither of the
    // last two can hold "|", so equal keys mean equal parts.
    void duplicateKey(std::size_t row, double amount, std::string_view lowerDescription,
                      std::string& key) const {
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

int signalCount(std::uint8_t signals) { return std::popcount(signals); }

Severity gradeOf(int count) {
    if (count >= kHighSignalCount) return Severity::high;
    if (count == kMediumSignalCount) return Severity::medium;
    return Severity::low;
}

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

// The signals of every row, and the order in which rows got their first signal: the main tests
// in row order, then rows first flagged as outliers, then rows first flagged for their poster.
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

// The median and a percentile at or above it, as a sorted list would give them (the percentile
// by linear interpolation between the two nearest ranks), found by selection instead of a sort.
// Reorders `values`.
struct MedianAndPercentile {
    double median;
    double percentile;
};

MedianAndPercentile medianAndUpperPercentile(std::vector<double>& values, double share) {
    const std::size_t n = values.size();
    const auto at = [&](std::size_t rank, std::vector<double>::iterator from) {
        std::nth_element(from, values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
        return values[rank];
    };
    const auto half = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    const double upperMiddle = at(n / 2, values.begin());
    const double median =
        n % 2 == 1 ? upperMiddle : (*std::max_element(values.begin(), half) + upperMiddle) / 2;
    // Everything from the middle on is now at least the upper middle, so the ranks above it are
    // selected within that half.
    const double x = static_cast<double>(n - 1) * share;
    const auto below = static_cast<std::size_t>(std::floor(x));
    const auto above = static_cast<std::size_t>(std::ceil(x));
    const double atBelow = at(below, half);
    const double atAbove =
        above == below ? atBelow
                       : *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(above), values.end());
    return {median, atBelow + (atAbove - atBelow) * (x - std::floor(x))};
}


// The main pass: amounts, tests 1-4, the duplicate key's hash and the poster counts. Rows are
// independent here, so the pass runs in row ranges on several threads and joins in row order.
struct MainPass {
    std::vector<double> amounts;           // signed, per row; NaN where the row is not tested
    std::vector<double> magnitudes;        // one per tested row
    std::vector<std::uint32_t> testedRows;
    std::vector<std::uint64_t> keyHashes;  // per tested row
    std::unordered_map<std::string_view, std::size_t> posterCounts;

    void append(MainPass&& part) {
        magnitudes.insert(magnitudes.end(), part.magnitudes.begin(), part.magnitudes.end());
        testedRows.insert(testedRows.end(), part.testedRows.begin(), part.testedRows.end());
        keyHashes.insert(keyHashes.end(), part.keyHashes.begin(), part.keyHashes.end());
        for (const auto& [poster, count] : part.posterCounts) posterCounts[poster] += count;
    }
};

DateOrderHint dateOrderOf(const Journal& journal, std::size_t rowCount) {
    if (!journal.columns().dateMapped) return DateOrderHint::none;
    DateOrderVotes votes;
    for (std::size_t i = 0; i < rowCount; ++i) votes.add(journal.cell(i, journal.columns().date));
    return votes.result();
}

// Rows [begin, end); writes only those rows' amounts and signals.
void testRows(const Journal& journal, std::size_t begin, std::size_t end, double limit, DateOrderHint hint,
              std::vector<double>& amounts, RowSignals& signals, MainPass& part) {
    const Columns& col = journal.columns();
    part.magnitudes.reserve(end - begin);
    part.testedRows.reserve(end - begin);
    part.keyHashes.reserve(end - begin);
    std::string lower;
    std::string key;
    for (std::size_t i = begin; i < end; ++i) {
        const auto amount = parseAmount(journal.cell(i, col.amount));
        if (!amount || *amount == 0) continue;
        const double a = *amount;
        const double m = std::fabs(a);
        amounts[i] = a;
        part.magnitudes.push_back(m);
        part.testedRows.push_back(static_cast<std::uint32_t>(i));

        if (m >= kRoundUnit && std::fmod(m, kRoundUnit) == 0) signals.add(i, roundAmount, RowSignals::mainTests);
        if (limit > 0 && m < limit && m >= kJustBelowShare * limit)
            signals.add(i, justBelowLimit, RowSignals::mainTests);
        if (col.dateMapped) {
            if (const auto date = parseDate(journal.cell(i, col.date), hint)) {
                const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(*date)).iso_encoding();
                if (weekday >= 6) signals.add(i, weekendPosting, RowSignals::mainTests);
            }
        }
        journal.lowerDescription(i, lower);
        if (col.descMapped && hasSensitiveWord(lower)) signals.add(i, sensitiveWording, RowSignals::mainTests);
        journal.duplicateKey(i, a, lower, key);
        part.keyHashes.push_back(DuplicateIndex<>::hashOf(key));
        if (col.userMapped) ++part.posterCounts[journal.cell(i, col.user)];
    }
}

MainPass runMainPass(const Journal& journal, std::size_t rowCount, double limit, RowSignals& signals) {
    const DateOrderHint hint = dateOrderOf(journal, rowCount);
    MainPass pass;
    pass.amounts.assign(rowCount, std::numeric_limits<double>::quiet_NaN());
    const std::size_t partCount = rowPartsFor(rowCount);
    std::vector<MainPass> parts(partCount);
    forEachRowRange(rowCount, partCount, [&](std::size_t part, std::size_t begin, std::size_t end) {
        testRows(journal, begin, end, limit, hint, pass.amounts, signals, parts[part]);
    });
    // The first part's lists become the whole ones, so only the later parts are copied.
    std::vector<double> amounts = std::move(pass.amounts);
    pass = std::move(parts.front());
    pass.amounts = std::move(amounts);
    for (std::size_t part = 1; part < partCount; ++part) pass.append(std::move(parts[part]));
    return pass;
}

// Each repeat names the nearest earlier row with the same key. Probing runs apart from the main
// pass so that the index's next slots can be fetched ahead: random reads of a large index would
// otherwise dominate the whole analysis.
void markDuplicates(const Journal& journal, const SourceTable& table, const MainPass& pass,
                    RowSignals& signals) {
    constexpr std::size_t kPrefetchDistance = 16;
    DuplicateIndex<> index(pass.testedRows.size());
    std::string lower;
    std::string keyA;
    std::string keyB;
    const auto sameKey = [&](std::uint32_t a, std::uint32_t b) {
        journal.lowerDescription(a, lower);
        journal.duplicateKey(a, pass.amounts[a], lower, keyA);
        journal.lowerDescription(b, lower);
        journal.duplicateKey(b, pass.amounts[b], lower, keyB);
        return keyA == keyB;
    };
    for (std::size_t k = 0; k < pass.testedRows.size(); ++k) {
        if (k + kPrefetchDistance < pass.keyHashes.size()) index.prefetch(pass.keyHashes[k + kPrefetchDistance]);
        const std::uint32_t row = pass.testedRows[k];
        if (const auto earlier = index.replace(pass.keyHashes[k], row, sameKey))
            signals.addDuplicate(row, table.row(*earlier).rowNumber());
    }
}

// Reorders `magnitudes`.
void markLargeAmounts(const MainPass& pass, std::vector<double>& magnitudes, RowSignals& signals) {
    if (magnitudes.size() < kMinAmountsForOutliers) return;
    const auto [median, percentile] = medianAndUpperPercentile(magnitudes, kOutlierPercentile);
    for (std::size_t i = 0; i < pass.amounts.size(); ++i) {
        const double m = std::isnan(pass.amounts[i]) ? 0 : std::fabs(pass.amounts[i]);
        if (m > 0 && m >= percentile && m > kOutlierMedianFactor * median)
            signals.add(i, largeAmount, RowSignals::outliers);
    }
}

// Every row counts here, tested or not: a poster seen only on untested rows has a count of 0.
void markRarePosters(const Journal& journal, std::size_t rowCount, const MainPass& pass, RowSignals& signals) {
    if (pass.posterCounts.size() < 2) return;
    std::size_t tested = 0;
    for (const auto& [poster, count] : pass.posterCounts) tested += count;
    if (tested < kMinPostersForRarity) return;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const std::string_view poster = journal.cell(i, journal.columns().user);
        if (poster.empty()) continue;
        const auto found = pass.posterCounts.find(poster);
        const std::size_t count = found == pass.posterCounts.end() ? 0 : found->second;
        if (static_cast<double>(count) / static_cast<double>(tested) < kRarePosterShare)
            signals.add(i, rarePoster, RowSignals::posters);
    }
}

}  // namespace

AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values) {
    const auto slot = tables.find("gl");
    if (slot == tables.end() || !slot->second) throw AnalysisError(kNoJournal);
    if (valueOr(values, "amount").empty()) throw AnalysisError(kNoAmountColumn);

    const SourceTable& table = *slot->second;
    const Journal journal(table, values);
    const Columns& col = journal.columns();
    const std::size_t rowCount = table.rowCount();
    const double limit = approvalLimitOf(values);
    const std::string limitText = formatNumber(limit, 0);

    RowSignals signals(rowCount);
    MainPass pass = runMainPass(journal, rowCount, limit, signals);
    markDuplicates(journal, table, pass, signals);
    // First-digit counts do not depend on the order of the amounts, so the selection may reorder.
    std::vector<double> magnitudes = std::move(pass.magnitudes);
    markLargeAmounts(pass, magnitudes, signals);
    markRarePosters(journal, rowCount, pass, signals);
    BenfordOutcome benford = benfordFirstDigit(magnitudes);

    AnalysisResult result;
    if (benford.finding) result.findings.push_back(*benford.finding);
    const std::vector<std::uint32_t> flaggedOrder = signals.flaggedOrder();
    ResultTable flaggedTable("Flagged entries",
                             {"Row", "Entry", "Date", "Account", "Amount", "User", "Signals"}, true);
    std::size_t textBound = 0;
    for (const std::uint32_t i : flaggedOrder) {
        textBound += kMaxRowNumberDigits + kMaxSignalsTextBytes + journal.cell(i, col.desc).size();
        for (const auto& column : {col.id, col.date, col.account, col.amount, col.user})
            textBound += 2 * journal.cell(i, column).size();  // the user's name may be quoted again
    }
    flaggedTable.reserve(flaggedOrder.size(), textBound);
    std::size_t highCount = 0;
    for (const std::uint32_t i : flaggedOrder) {
        const int count = signalCount(signals.of(i));
        const Severity grade = gradeOf(count);
        highCount += grade == Severity::high;
        const std::vector<std::string> texts = signalTexts(signals.of(i), limitText, journal.cell(i, col.desc),
                                                           signals.duplicateOf(i), journal.cell(i, col.user));
        const std::string rowNumber = std::to_string(table.row(i).rowNumber());
        flaggedTable.addRow({rowNumber, journal.cell(i, col.id), journal.cell(i, col.date),
                             journal.cell(i, col.account), journal.cell(i, col.amount),
                             journal.cell(i, col.user), joined(texts, "; ")},
                            grade);
        if (grade == Severity::low) continue;
        const std::string heading =
            col.idMapped ? std::string(journal.cell(i, col.id)) : "Row " + rowNumber;
        const double amount = std::isnan(pass.amounts[i]) ? 0 : pass.amounts[i];
        result.findings.push_back(Finding{grade,
                                          heading + ": " + std::to_string(count) + " risk signals",
                                          joined(texts, " \xC2\xB7 "), formatNumber(amount, 2)});
    }
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });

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
    result.tables.push_back(std::move(benford.table));
    return result;
}
