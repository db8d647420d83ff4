// One main pass attaches signals in test order, so a row's signals are a bit set that is turned
// into texts only for the rows that end up flagged; the outlier and poster passes follow.
#include "tool/EntryAnalysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "core/session/AnalysisError.h"
#include "tool/ApprovalLimit.h"
#include "tool/BenfordFirstDigit.h"
#include "tool/EntryPasses.h"
#include "tool/LedgerlintTool.h"
#include "tool/ValueParsing.h"

namespace {

const char* const kNoJournal = "Add the journal export first.";
const char* const kNoAmountColumn = "Choose the amount column.";

// The result's tables, in the order the view offers them.
constexpr std::size_t kFlaggedTable = 0;
constexpr std::size_t kBenfordTable = 1;
// Bounds of a flagged row's texts beyond the cells they quote, for reserving the table.
constexpr std::size_t kMaxRowNumberDigits = 7;
constexpr std::size_t kMaxSignalsTextBytes = 256;

double approvalLimitOf(const ValuesById& values) {
    return readApprovalLimit(optionValue(values, kApprovalLimitOptionId));
}

// A flagged row's signal texts, in the order the signals were added.
void appendTextsOf(std::string& out, std::string_view separator, const Journal& journal, const RowSignals& signals,
                   std::uint32_t row, const std::string& limitText) {
    const JournalColumns& col = journal.columns();
    appendSignalTexts(out, separator, signals.of(row), limitText, journal.cell(row, col.desc),
                      signals.duplicateOf(row), journal.cell(row, col.user));
}

// The day a row's date was read as, for sorting the table by date; NaN when it has none.
double dayOf(const Journal& journal, std::size_t row, DateOrderHint order) {
    if (!journal.columns().dateMapped) return std::numeric_limits<double>::quiet_NaN();
    const auto date = parseDate(journal.cell(row, journal.columns().date), order);
    if (!date) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(std::chrono::sys_days(*date).time_since_epoch().count());
}

ResultTable flaggedEntriesTable(const Journal& journal, const RowSignals& signals, const MainPass& pass,
                                const std::vector<std::uint32_t>& flaggedOrder, const std::string& limitText) {
    const JournalColumns& col = journal.columns();
    ResultTable table("Flagged entries", {"Row", "Entry", "Date", "Account", "Amount", "User", "Signals"}, true,
                      {0, 2, 4});
    table.setDateColumns({2});
    std::size_t textBound = 0;
    for (const std::uint32_t i : flaggedOrder) {
        textBound += kMaxRowNumberDigits + kMaxSignalsTextBytes + journal.cell(i, col.desc).size();
        for (const auto& column : {col.id, col.date, col.account, col.amount, col.user})
            textBound += 2 * journal.cell(i, column).size();  // the user's name may be quoted again
    }
    table.reserve(flaggedOrder.size(), textBound);
    std::string texts;
    char rowNumber[std::numeric_limits<int>::digits10 + 2];
    for (const std::uint32_t i : flaggedOrder) {
        const auto written = std::to_chars(std::begin(rowNumber), std::end(rowNumber),
                                           journal.table().row(i).rowNumber());
        texts.clear();
        appendTextsOf(texts, "; ", journal, signals, i, limitText);
        table.addRow({std::string_view(rowNumber, static_cast<std::size_t>(written.ptr - rowNumber)),
                      journal.cell(i, col.id), journal.cell(i, col.date), journal.cell(i, col.account),
                      journal.cell(i, col.amount), journal.cell(i, col.user), texts},
                     gradeOf(signalCount(signals.of(i))),
                     {static_cast<double>(journal.table().row(i).rowNumber()), dayOf(journal, i, pass.dateOrder),
                      pass.amounts[i]});
    }
    return table;
}

// Where a finding leads in the flagged-entries table: the rows of the same entry number (or the
// row alone when entries are not numbered) and, for a duplicate, the row it repeats when that row
// is flagged too.
class FlaggedRowIndex {
public:
    FlaggedRowIndex(const Journal& journal, const std::vector<std::uint32_t>& flaggedOrder) : journal_(journal) {
        const JournalColumns& col = journal.columns();
        for (std::size_t position = 0; position < flaggedOrder.size(); ++position) {
            const std::uint32_t row = flaggedOrder[position];
            byRowNumber_.emplace(journal.table().row(row).rowNumber(), position);
            const std::string_view entry = journal.cell(row, col.id);
            if (col.idMapped && !entry.empty()) byEntry_[entry].push_back(position);
        }
    }

    FindingRows rowsOf(std::uint32_t row, int duplicateOfRowNumber) const {
        const JournalColumns& col = journal_.columns();
        FindingRows found{kFlaggedTable, {}};
        const auto entry = col.idMapped ? byEntry_.find(journal_.cell(row, col.id)) : byEntry_.end();
        if (entry != byEntry_.end()) found.rows = entry->second;
        else found.rows.push_back(byRowNumber_.at(journal_.table().row(row).rowNumber()));
        if (const auto earlier = byRowNumber_.find(duplicateOfRowNumber); earlier != byRowNumber_.end())
            found.rows.push_back(earlier->second);
        std::sort(found.rows.begin(), found.rows.end());
        found.rows.erase(std::unique(found.rows.begin(), found.rows.end()), found.rows.end());
        return found;
    }

private:
    const Journal& journal_;
    std::unordered_map<int, std::size_t> byRowNumber_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byEntry_;
};

// One finding per entry graded medium or high, in flagged order; the caller sorts by severity.
std::vector<Finding> entryFindings(const Journal& journal, const RowSignals& signals, const MainPass& pass,
                                   const std::vector<std::uint32_t>& flaggedOrder, const std::string& limitText) {
    const JournalColumns& col = journal.columns();
    const FlaggedRowIndex flaggedRows(journal, flaggedOrder);
    std::vector<Finding> findings;
    for (const std::uint32_t i : flaggedOrder) {
        const int count = signalCount(signals.of(i));
        const Severity grade = gradeOf(count);
        if (grade == Severity::low) continue;
        const std::string heading = col.idMapped ? std::string(journal.cell(i, col.id))
                                                 : "Row " + std::to_string(journal.table().row(i).rowNumber());
        const double amount = std::isnan(pass.amounts[i]) ? 0 : pass.amounts[i];
        std::string detail;
        appendTextsOf(detail, " \xC2\xB7 ", journal, signals, i, limitText);
        findings.push_back(Finding{grade, heading + ": " + std::to_string(count) + " risk signals",
                                   std::move(detail), formatNumber(amount, 2),
                                   flaggedRows.rowsOf(i, signals.duplicateOf(i))});
    }
    return findings;
}

std::vector<Metric> summaryMetrics(std::size_t testedCount, std::size_t flaggedCount, std::size_t highCount,
                                   const BenfordOutcome& benford) {
    const bool benfordCounts = benford.amountCount >= kBenfordMinSample;
    return {
        {"Entries tested", std::to_string(testedCount), Tone::neutral},
        {"Flagged", std::to_string(flaggedCount), flaggedCount == 0 ? Tone::good : Tone::warn},
        {"High risk", std::to_string(highCount), highCount == 0 ? Tone::good : Tone::bad},
        {"Benford", benfordCounts ? benford.conformity : "n/a (<100)", benford.finding ? Tone::bad : Tone::neutral},
    };
}

std::string summaryText(std::size_t testedCount, std::size_t flaggedCount, const BenfordOutcome& benford) {
    std::string summary = std::to_string(flaggedCount) + " of " + std::to_string(testedCount) +
                          " entries carry at least one risk signal. Entries with several signals are listed "
                          "first; review them with the source documents.";
    if (benford.amountCount < kBenfordMinSample)
        summary += " Benford's test needs at least 100 amounts to be meaningful.";
    return summary;
}

}  // namespace

AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values) {
    const auto slot = tables.find(kJournalInputId);
    if (slot == tables.end() || !slot->second) throw AnalysisError(kNoJournal);
    if (optionValue(values, kAmountOptionId).empty()) throw AnalysisError(kNoAmountColumn);

    const Journal journal(*slot->second, values);
    const double limit = approvalLimitOf(values);
    const std::string limitText = formatNumber(limit, 0);

    RowSignals signals(journal.table().rowCount());
    const MainPass pass = runMainPass(journal, limit, signals);
    // The duplicate probes only read, so they run beside Benford's counts and the outlier bounds;
    // their signals go in first, as the main tests' own.
    auto repeats = std::async(std::launch::async, [&] { return findRepeats(journal, pass); });
    // First-digit counts do not depend on the order of the amounts, so the selection may reorder.
    std::vector<double> magnitudes = pass.testedMagnitudes();
    BenfordOutcome benford = benfordFirstDigit(magnitudes);
    const auto bounds = outlierBoundsOf(magnitudes);
    markRepeats(repeats.get(), signals);
    markLargeAmounts(pass, bounds, signals);
    markRarePosters(journal, pass, signals);

    const std::vector<std::uint32_t> flaggedOrder = signals.flaggedOrder();
    auto flaggedTable = std::async(std::launch::async,
                                   [&] { return flaggedEntriesTable(journal, signals, pass, flaggedOrder, limitText); });
    const std::size_t highCount = static_cast<std::size_t>(
        std::count_if(flaggedOrder.begin(), flaggedOrder.end(),
                      [&](std::uint32_t i) { return gradeOf(signalCount(signals.of(i))) == Severity::high; }));

    AnalysisResult result;
    if (benford.finding) {
        result.findings.push_back(*benford.finding);
        result.findings.back().rows = FindingRows{kBenfordTable, {}};
    }
    for (Finding& finding : entryFindings(journal, signals, pass, flaggedOrder, limitText))
        result.findings.push_back(std::move(finding));
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    result.metrics = summaryMetrics(magnitudes.size(), flaggedOrder.size(), highCount, benford);
    result.summary = summaryText(magnitudes.size(), flaggedOrder.size(), benford);
    result.tables.push_back(flaggedTable.get());
    result.tables.push_back(std::move(benford.table));
    return result;
}
