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
#include "tool/BenfordConformity.h"
#include "tool/BenfordDigitTests.h"
#include "tool/BenfordFirstDigit.h"
#include "tool/EntryNumberSequence.h"
#include "tool/EntryPasses.h"
#include "tool/FlaggedRowIndex.h"
#include "tool/JournalEntryBook.h"
#include "tool/MoreTestSettings.h"
#include "tool/MoreTestWarnings.h"
#include "tool/LedgerlintTool.h"
#include "tool/RunPopulation.h"
#include "tool/RunState.h"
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

// The day a row's date was read as, for sorting the table by date; NaN when it has none.
double dayOf(const Journal& journal, std::size_t row, DateOrderHint order) {
    if (!journal.columns().dateMapped) return std::numeric_limits<double>::quiet_NaN();
    const auto date = parseDate(journal.cell(row, journal.columns().date), order);
    if (!date) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(std::chrono::sys_days(*date).time_since_epoch().count());
}

// The flagged table's tags: the written signals' bits, then the added tests' above them.
constexpr std::string_view kWrittenSignalNames[] = {
    "Round amount",  "Just below the approval limit", "Posted on a weekend", "Sensitive wording",
    "Duplicate",     "Unusually large amount",        "Rare poster",
};
constexpr int kWrittenSignalKinds = static_cast<int>(std::size(kWrittenSignalNames));

RowTags signalTags(const RunState& run) {
    RowTags tags;
    for (const auto name : kWrittenSignalNames) tags.names.emplace_back(name);
    for (const auto name : kMoreSignalNames) tags.names.emplace_back(name);
    tags.rows.reserve(run.flaggedOrder.size());
    for (const std::uint32_t i : run.flaggedOrder)
        tags.rows.push_back(run.signals.of(i) | (std::uint32_t{run.signals.moreOf(i)} << kWrittenSignalKinds));
    return tags;
}

ResultTable flaggedEntriesTable(const RunState& run) {
    const Journal& journal = run.journal;
    const JournalColumns& col = journal.columns();
    // With the added tests the table shows each line's description too, and offers filters.
    const bool more = run.more.has_value();
    ResultTable table = more ? ResultTable("Flagged entries",
                                           {"Row", "Entry", "Date", "Account", "Description", "Amount", "User", "Signals"},
                                           true, {0, 2, 5})
                             : ResultTable("Flagged entries", {"Row", "Entry", "Date", "Account", "Amount", "User", "Signals"},
                                           true, {0, 2, 4});
    table.setDateColumns({2});
    std::size_t textBound = 0;
    for (const std::uint32_t i : run.flaggedOrder) {
        textBound += kMaxRowNumberDigits + kMaxSignalsTextBytes + (more ? 2 : 1) * journal.cell(i, col.desc).size();
        for (const auto& column : {col.id, col.date, col.account, col.amount, col.user})
            textBound += 2 * journal.cell(i, column).size();  // the user's name may be quoted again
    }
    table.reserve(run.flaggedOrder.size(), textBound);
    std::string texts;
    std::string amount;
    char rowNumber[std::numeric_limits<int>::digits10 + 2];
    for (const std::uint32_t i : run.flaggedOrder) {
        const auto written = std::to_chars(std::begin(rowNumber), std::end(rowNumber),
                                           journal.table().row(i).rowNumber());
        const std::string_view number(rowNumber, static_cast<std::size_t>(written.ptr - rowNumber));
        texts.clear();
        run.appendSignalTexts(texts, "; ", i);
        const Severity grade = run.gradeOf(i);
        const double day = dayOf(journal, i, run.pass.dateOrder);
        if (more) {
            amount = journal.amountText(i, run.pass.amounts[i]);
            table.addRow({number, journal.cell(i, col.id), journal.cell(i, col.date), journal.cell(i, col.account),
                          journal.cell(i, col.desc), amount, journal.cell(i, col.user), texts},
                         grade, {static_cast<double>(journal.table().row(i).rowNumber()), day, run.pass.amounts[i]});
        } else {
            table.addRow({number, journal.cell(i, col.id), journal.cell(i, col.date), journal.cell(i, col.account),
                          journal.cell(i, col.amount), journal.cell(i, col.user), texts},
                         grade, {static_cast<double>(journal.table().row(i).rowNumber()), day, run.pass.amounts[i]});
        }
    }
    if (more) {
        table.setFilterColumns({3, 6, 2, 5});
        table.setTags(signalTags(run));
    }
    return table;
}

// The findings of the entries graded `grade`, in flagged order; entries graded low have none. Their
// texts are gathered in one buffer and copied at their own length: there may be 200,000 findings.
void appendEntryFindings(Severity grade, const RunState& run, FlaggedRowIndex& flaggedRows,
                         std::vector<Finding>& findings) {
    if (grade != Severity::high && grade != Severity::medium) return;
    const Journal& journal = run.journal;
    const JournalColumns& col = journal.columns();
    std::string text;
    for (std::size_t position = 0; position < run.flaggedOrder.size(); ++position) {
        const std::uint32_t i = run.flaggedOrder[position];
        const int count = run.signals.countOf(i);
        if (gradeOf(count) != grade) continue;
        text.clear();
        if (col.idMapped) text.append(journal.cell(i, col.id));
        else text.append("Row ").append(std::to_string(journal.table().row(i).rowNumber()));
        text.append(": ").append(std::to_string(count)).append(" risk signals");
        std::string title(text);
        text.clear();
        run.appendSignalTexts(text, " \xC2\xB7 ", i);
        const double amount = std::isnan(run.pass.amounts[i]) ? 0 : run.pass.amounts[i];
        findings.push_back(Finding{grade, std::move(title), std::string(text), formatNumber(amount, 2),
                                   flaggedRows.rowsOf(position, run.signals.duplicateOf(i))});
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

// With the added tests each Benford verdict shows its mean absolute deviation, and the two digit
// tests have metrics of their own; one that is not meaningful says why in the summary, since a
// card has no room for the reason.
void addDigitTestMetrics(const BenfordOutcome& firstDigit, const BenfordDigitTests& tests, std::vector<Metric>& metrics,
                         std::string& summary) {
    Metric& written = metrics.back();
    if (firstDigit.amountCount >= kBenfordMinSample)
        written.value += ", " + madText(firstDigit.meanAbsoluteDeviation);
    constexpr std::string_view kNotMeaningful = "Not meaningful: ";
    for (const DigitTestOutcome* test : {&tests.firstTwo, &tests.lastTwo}) {
        if (test->meaningful) {
            // The last two digits' verdict is a sentence; its card gives the count alone.
            const std::string verdict = test == &tests.lastTwo
                                            ? std::to_string(test->differingGroups) + " of 100 differ"
                                            : test->verdict;
            metrics.push_back({test->name, verdict + ", " + madText(test->meanAbsoluteDeviation),
                               test->finding ? Tone::bad : Tone::neutral});
            continue;
        }
        metrics.push_back({test->name, "not meaningful", Tone::neutral});
        std::string_view reason = test->verdict;
        if (reason.starts_with(kNotMeaningful)) reason.remove_prefix(kNotMeaningful.size());
        summary.append(" ").append(test->name).append(" is not meaningful: ").append(reason).append(".");
    }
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

    const auto run = std::make_shared<RunState>(slot->second, values);
    const Journal& journal = run->journal;
    RowSignals& signals = run->signals;
    const double limit = approvalLimitOf(values);
    run->limitText = formatNumber(limit, 0);
    const bool more = moreTestsOn(values);

    if (progress) progress->begin(WorkStage::testing, journal.table().rowCount());
    run->pass = runMainPass(journal, limit, signals, progress);
    MainPass& pass = run->pass;
    // The duplicate probes only read, so they run beside Benford's counts and the outlier bounds;
    // their signals go in first, as the main tests' own.
    auto repeats = std::async(std::launch::async, [&] { return findRepeats(journal, pass); });
    // First-digit counts do not depend on the order of the amounts, so the selection may reorder.
    std::vector<double> magnitudes = pass.testedMagnitudes();
    const std::size_t testedCount = magnitudes.size();
    BenfordOutcome benford = benfordFirstDigit(magnitudes);
    std::optional<BenfordDigitTests> digitTests;
    if (more) digitTests = benfordDigitTests(magnitudes);
    const auto bounds = outlierBoundsOf(magnitudes);
    // What only the tests needed goes before the tables are built: millions of lines make it large.
    std::vector<double>().swap(magnitudes);
    markRepeats(repeats.get(), signals);
    std::vector<std::uint64_t>().swap(pass.keyHashes);
    markLargeAmounts(pass, bounds, signals);
    markRarePosters(journal, pass, signals);
    std::vector<Finding> sequenceFindings;
    if (more) {
        run->more = runMoreTests(journal, pass, readMoreTestSettings(values), signals, progress);
        run->more->benford = std::move(*digitTests);
        markBenfordLines(pass, *run->more, signals);
        sequenceFindings = entryNumberFindings(*run->more);
    }
    if (progress) progress->checkpoint();

    run->flaggedOrder = signals.flaggedOrder();
    auto flaggedTable = std::async(std::launch::async, [&] { return flaggedEntriesTable(*run); });
    std::size_t highCount = 0;
    std::size_t mediumCount = 0;
    for (const std::uint32_t i : run->flaggedOrder) {
        const Severity grade = run->gradeOf(i);
        highCount += grade == Severity::high;
        mediumCount += grade == Severity::medium;
    }

    // The findings are made grade by grade, so they need no sort: within a grade the Benford
    // finding first, then the entries in flagged order, then those about the entry numbers.
    AnalysisResult result;
    result.findings.reserve((benford.finding ? 1 : 0) + highCount + mediumCount + sequenceFindings.size());
    FlaggedRowIndex flaggedRows(journal, run->flaggedOrder, kFlaggedTable);
    for (const Severity grade : kAllSeverities) {
        if (benford.finding && benford.finding->severity == grade) {
            result.findings.push_back(*benford.finding);
            result.findings.back().rows = FindingRows{kBenfordTable, nullptr, {}};
        }
        if (run->more) {
            std::size_t table = kBenfordTable;
            for (const DigitTestOutcome* test : {&run->more->benford->firstTwo, &run->more->benford->lastTwo}) {
                ++table;
                if (!test->finding || test->finding->severity != grade) continue;
                result.findings.push_back(*test->finding);
                result.findings.back().rows = FindingRows{table, nullptr, {}};
            }
        }
        appendEntryFindings(grade, *run, flaggedRows, result.findings);
        for (Finding& finding : sequenceFindings)
            if (finding.severity == grade) result.findings.push_back(std::move(finding));
    }
    if (progress) progress->checkpoint();
    result.metrics = summaryMetrics(testedCount, run->flaggedOrder.size(), highCount, benford);
    result.summary = summaryText(testedCount, run->flaggedOrder.size(), benford);
    if (run->more) addDigitTestMetrics(benford, *run->more->benford, result.metrics, result.summary);
    describePopulation(journal, pass, values, result.runDetails);
    if (run->more)
        warnOfUntestedMoreTests(journal, pass, *run->more, optionValue(values, kPeriodEndDateOptionId),
                                result.runDetails.warnings);
    result.tables.push_back(flaggedTable.get());
    result.tables.push_back(std::move(benford.table));
    if (run->more) {
        result.tables.push_back(run->more->benford->firstTwo.table);
        result.tables.push_back(run->more->benford->lastTwo.table);
    }
    if (more && journal.columns().idMapped)
        result.entries = std::make_shared<JournalEntryBook>(run, kFlaggedTable);
    return result;
}
