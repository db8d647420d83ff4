// Everything a run produces: plain data, texts ready to show, built once and never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/l10n/TranslationLookup.h"
#include "core/results/TextEnds.h"

// In sort order: findings and filter chips follow it.
enum class Severity { high, medium, low, info };
enum class Tone { neutral, good, warn, bad };

inline constexpr Severity kAllSeverities[] = {Severity::high, Severity::medium, Severity::low,
                                              Severity::info};

std::string_view severityName(Severity severity);  // "high", "medium", "low", "info"
std::string_view toneName(Tone tone);              // "neutral", "good", "warn", "bad"

struct Metric {
    std::string label;
    std::string value;
    Tone tone = Tone::neutral;
};

// The rows of one of the result's tables that a finding is about; no rows means the whole table.
// An entry of thousands of flagged lines gives as many findings, so they share one list of its rows.
struct FindingRows {
    std::size_t table = 0;
    // The flagged rows of the finding's entry, ascending; the same list for every finding of it.
    std::shared_ptr<const std::vector<std::size_t>> entryRows;
    // Rows besides the entry's, ascending: the row itself when no other flagged row has its entry
    // number (or it has none), the row that a duplicate repeats.
    std::vector<std::size_t> extraRows;

    bool isWholeTable() const { return rowCount() == 0; }
    // The number of rows; the two lists never share one.
    std::size_t rowCount() const { return (entryRows ? entryRows->size() : 0) + extraRows.size(); }
    // Both lists merged, ascending, each row once.
    std::vector<std::size_t> rows() const;
};

struct Finding {
    Severity severity = Severity::info;
    std::string title;
    std::string detail;
    std::optional<std::string> amount;
    // Where the view leads from the finding; the exports do not write it.
    std::optional<FindingRows> rows = std::nullopt;
};

// Bars drawn over a table: per row, one bar for each bar column's number, side by side, under
// the label column's text.
struct TableChart {
    std::size_t labelColumn = 0;
    std::vector<std::size_t> barColumns;
};

// Per-row tags the view filters by (a flagged row's risk signals): their names, and per row a
// bit set of them, bit i for names[i].
struct RowTags {
    std::vector<std::string> names;
    std::vector<std::uint32_t> rows;
};

// A table of texts. Cells live in one arena: a run may flag most of 200,000 rows.
class ResultTable {
public:
    // A graded table carries one severity per row (possibly none); others carry no list at all.
    // A number column carries each row's value beside its text, for sorting and charts; the
    // exports write the texts only.
    ResultTable(std::string title, std::vector<std::string> columns, bool graded = false,
                std::vector<std::size_t> numberColumns = {});

    const std::string& title() const { return title_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t rowCount() const { return columns_.empty() ? 0 : cellEnds_.size() / columns_.size(); }
    std::string_view cell(std::size_t row, std::size_t column) const;
    // One entry per row when present; the view tints a row by it.
    const std::optional<std::vector<std::optional<Severity>>>& rowSeverities() const {
        return rowSeverities_;
    }

    bool isNumberColumn(std::size_t column) const;
    // A number column whose value is the day its text was read as (days since 1970-01-01), for
    // sorting by date; it reads as text.
    bool isDateColumn(std::size_t column) const;
    void setDateColumns(std::vector<std::size_t> columns);
    // The value of a number column's cell; NaN when the cell holds no number or the column is text.
    double number(std::size_t row, std::size_t column) const;
    const std::optional<TableChart>& chart() const { return chart_; }
    void setChart(TableChart chart) { chart_ = std::move(chart); }
    // Columns the view offers filters on: a range of a number or date column's values, a choice
    // among a text column's values. None: the view offers no filters for the table.
    const std::vector<std::size_t>& filterColumns() const { return filterColumns_; }
    void setFilterColumns(std::vector<std::size_t> columns) { filterColumns_ = std::move(columns); }
    const std::optional<RowTags>& tags() const { return tags_; }
    void setTags(RowTags tags) { tags_ = std::move(tags); }

    // Room for rows to come; a generous `textBytes` costs nothing for pages never filled.
    void reserve(std::size_t rows, std::size_t textBytes);
    // Building; a row holds exactly one text per column, a graded table's row its severity, and
    // one value per number column, in column order (NaN for none).
    void addRow(std::initializer_list<std::string_view> cells,
                std::optional<Severity> severity = std::nullopt,
                std::initializer_list<double> numbers = {});

private:
    void appendCell(std::string_view text);
    void appendSeverity(std::optional<Severity> severity);

    std::string title_;
    std::vector<std::string> columns_;
    std::string text_;
    TextEnds<> cellEnds_;
    std::optional<std::vector<std::optional<Severity>>> rowSeverities_;
    std::vector<std::size_t> numberColumns_;
    std::vector<std::size_t> dateColumns_;
    std::vector<double> numbers_;  // row by row, one per number column
    std::optional<TableChart> chart_;
    std::vector<std::size_t> filterColumns_;
    std::optional<RowTags> tags_;
};

// One line of a run's details: a label (a fixed English text, translated where it is shown) and
// its value, shown as it is.
struct RunDetail {
    std::string label;
    std::string value;
};

// A warning about what a run could test: an English text with "{name}" parts, the key its
// translations are found by, and their values (a column's name, a count), shown as they are.
struct RunWarning {
    std::string text;
    NamedArguments values;

    // The text with its values in place, as the English outputs write it.
    std::string english() const { return fillPlaceholders(text, values); }
};

// What a run read and how, so that an auditor can reconcile it to the trial balance and file it.
// The analysis writes the population and the warnings; whoever ran it, the inputs and settings.
struct RunDetails {
    std::vector<RunDetail> inputs;      // each input file: name, sheet, size, digest
    std::vector<RunDetail> population;  // lines read, tested and left out, and the sums
    std::vector<RunDetail> settings;    // the options as used, the program, the time of the run
    std::vector<RunWarning> warnings;

    bool empty() const { return inputs.empty() && population.empty() && settings.empty() && warnings.empty(); }
};

// One entry of the loaded table shown whole: every line with its entry number, flagged or not.
struct EntryLines {
    std::string entry;                 // the entry number
    std::vector<std::string> columns;  // headings of the lines' cells
    struct Line {
        int rowNumber = 0;  // the line's row number in the file
        std::vector<std::string> cells;
        std::optional<Severity> grade;  // none: the line is not flagged
        std::string riskSignals;        // the flagged line's signals, "; " between them
    };
    std::vector<Line> lines;  // in file order
    std::string total;        // the sum of the lines' amounts, formatted
    bool balanced = true;     // the total is zero within the tolerance the run used
};

// Leads from a row of one of the result's tables to the whole entry it belongs to.
class EntryBook {
public:
    virtual ~EntryBook() = default;
    // None when the row belongs to no entry (no entry number, or a table of other rows).
    virtual std::optional<EntryLines> entryOf(std::size_t table, std::size_t row) const = 0;
};

struct AnalysisResult {
    std::vector<Metric> metrics;
    std::string summary;
    std::vector<Finding> findings;  // most severe first
    std::vector<ResultTable> tables;
    RunDetails runDetails;
    // Set when the run can show whole entries; the view then leads from a row to its entry.
    std::shared_ptr<const EntryBook> entries;
};
