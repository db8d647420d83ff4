// One main pass attaches signals in test order, so a row's signals are a bit set that is turned
// into texts only for the rows that end up flagged; the outlier and poster passes follow.
#include "tool/EntryAnalysis.h"

#include <charconv>
#include <cmath>
#include <future>
#include <iterator>
#include <limits>

#include "core/session/AnalysisError.h"
#include "tool/ApprovalLimit.h"
#include "tool/BenfordFirstDigit.h"
#include "tool/EntryPasses.h"
#include "tool/FlaggedRowIndex.h"
#include "tool/LedgerlintTool.h"
#include "tool/RunPopulation.h"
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
    const std::optional<std::uint32_t> earlier = signals.duplicateOf(row);
    appendSignalTexts(out, separator, signals.of(row), limitText, journal.cell(row, col.desc),
                      earlier ? journal.table().row(*earlier).rowNumber() : 0, journal.cell(row, col.user));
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

// The findings of the entries graded `grade`, in flagged order; entries graded low have none. Their
// texts are gathered in one buffer and copied at their own length: there may be 200,000 findings.
void appendEntryFindings(Severity grade, const Journal& journal, const RowSignals& signals, const MainPass& pass,
                         const std::vector<std::uint32_t>& flaggedOrder, const std::string& limitText,
                         const FlaggedRowIndex& flaggedRows, std::vector<Finding>& findings) {
    if (grade != Severity::high && grade != Severity::medium) return;
    const JournalColumns& col = journal.columns();
    std::string text;
    for (std::size_t position = 0; position < flaggedOrder.size(); ++position) {
        const std::uint32_t i = flaggedOrder[position];
        const int count = signalCount(signals.of(i));
        if (gradeOf(count) != grade) continue;
        text.clear();
        if (col.idMapped) text.append(journal.cell(i, col.id));
        else text.append("Row ").append(std::to_string(journal.table().row(i).rowNumber()));
        text.append(": ").append(std::to_string(count)).append(" risk signals");
        std::string title(text);
        text.clear();
        appendTextsOf(text, " \xC2\xB7 ", journal, signals, i, limitText);
        const double amount = std::isnan(pass.amounts[i]) ? 0 : pass.amounts[i];
        findings.push_back(Finding{grade, std::move(title), std::string(text), formatNumber(amount, 2),
                                   flaggedRows.rowsOf(position, signals.duplicateOf(i))});
    }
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

AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values, WorkProgress* progress) {
    const auto slot = tables.find(kJournalInputId);
    if (slot == tables.end() || !slot->second) throw AnalysisError(kNoJournal);
    if (optionValue(values, kAmountOptionId).empty()) throw AnalysisError(kNoAmountColumn);

    const Journal journal(*slot->second, values);
    const double limit = approvalLimitOf(values);
    const std::string limitText = formatNumber(limit, 0);

    if (progress) progress->begin(WorkStage::testing, journal.table().rowCount());
    RowSignals signals(journal.table().rowCount());
    MainPass pass = runMainPass(journal, limit, signals, progress);
    // The duplicate probes only read, so they run beside Benford's counts and the outlier bounds;
    // their signals go in first, as the main tests' own.
    auto repeats = std::async(std::launch::async, [&] { return findRepeats(journal, pass); });
    // First-digit counts do not depend on the order of the amounts, so the selection may reorder.
    std::vector<double> magnitudes = pass.testedMagnitudes();
    const std::size_t testedCount = magnitudes.size();
    BenfordOutcome benford = benfordFirstDigit(magnitudes);
    const auto bounds = outlierBoundsOf(magnitudes);
    // What only the tests needed goes before the tables are built: millions of lines make it large.
    std::vector<double>().swap(magnitudes);
    markRepeats(repeats.get(), signals);
    std::vector<std::uint64_t>().swap(pass.keyHashes);
    markLargeAmounts(pass, bounds, signals);
    markRarePosters(journal, pass, signals);
    if (progress) progress->checkpoint();

    const std::vector<std::uint32_t> flaggedOrder = signals.flaggedOrder();
    auto flaggedTable = std::async(std::launch::async,
                                   [&] { return flaggedEntriesTable(journal, signals, pass, flaggedOrder, limitText); });
    std::size_t highCount = 0;
    std::size_t mediumCount = 0;
    for (const std::uint32_t i : flaggedOrder) {
        const Severity grade = gradeOf(signalCount(signals.of(i)));
        highCount += grade == Severity::high;
        mediumCount += grade == Severity::medium;
    }

    // The findings are made grade by grade, so they need no sort: within a grade the Benford
    // finding first, then the entries in flagged order.
    AnalysisResult result;
    result.findings.reserve((benford.finding ? 1 : 0) + highCount + mediumCount);
    const FlaggedRowIndex flaggedRows(journal, flaggedOrder, kFlaggedTable);
    for (const Severity grade : kAllSeverities) {
        if (benford.finding && benford.finding->severity == grade) {
            result.findings.push_back(*benford.finding);
            result.findings.back().rows = FindingRows{kBenfordTable, nullptr, {}};
        }
        appendEntryFindings(grade, journal, signals, pass, flaggedOrder, limitText, flaggedRows, result.findings);
    }
    if (progress) progress->checkpoint();
    result.metrics = summaryMetrics(testedCount, flaggedOrder.size(), highCount, benford);
    result.summary = summaryText(testedCount, flaggedOrder.size(), benford);
    describePopulation(journal, pass, values, result.runDetails);
    result.tables.push_back(flaggedTable.get());
    result.tables.push_back(std::move(benford.table));
    return result;
}
