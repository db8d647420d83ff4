/*
 * Holds the non-trivial parts of a run's result, above all ResultTable, which keeps its cells in
 * flat arrays. addRow() appends the texts to one string and notes where each ends; cell() cuts
 * them out again by position. Values of number columns lie in a separate array, row by row, and a
 * graded table has one severity entry per row, so these lists must grow together for a row index
 * to fit them all.
 */
#include "core/results/AnalysisResult.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::high: return "high";
    case Severity::medium: return "medium";
    case Severity::low: return "low";
    case Severity::info: return "info";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new severity is not handled.
    return "info";
}

std::string_view toneName(Tone tone) {
    switch (tone) {
    case Tone::neutral: return "neutral";
    case Tone::good: return "good";
    case Tone::warn: return "warn";
    case Tone::bad: return "bad";
    }
    return "neutral";
}

std::vector<std::size_t> FindingRows::rows() const {
    std::vector<std::size_t> merged;
    const std::vector<std::size_t> none;
    const std::vector<std::size_t>& entry = entryRows ? *entryRows : none;
    merged.reserve(entry.size() + extraRows.size());
    // Needs both lists ascending; a row that stood in both would come out once.
    std::set_union(entry.begin(), entry.end(), extraRows.begin(), extraRows.end(), std::back_inserter(merged));
    return merged;
}

ResultTable::ResultTable(std::string title, std::vector<std::string> columns, bool graded,
                         std::vector<std::size_t> numberColumns)
    : title_(std::move(title)), columns_(std::move(columns)), numberColumns_(std::move(numberColumns)) {
    // An empty list that is present marks the table as graded; appendSeverity() and reserve() go
    // by its presence.
    if (graded) rowSeverities_.emplace();
    // The order matters because isNumberColumn() and number() search this list by halving. The
    // range check reads the member columns_, since the parameter has been moved from.
    if (!std::is_sorted(numberColumns_.begin(), numberColumns_.end()) ||
        std::any_of(numberColumns_.begin(), numberColumns_.end(), [&](std::size_t c) { return c >= columns_.size(); }))
        throw std::logic_error("ResultTable number columns");
}

bool ResultTable::isNumberColumn(std::size_t column) const {
    return std::binary_search(numberColumns_.begin(), numberColumns_.end(), column);
}

bool ResultTable::isDateColumn(std::size_t column) const {
    return std::find(dateColumns_.begin(), dateColumns_.end(), column) != dateColumns_.end();
}

void ResultTable::setDateColumns(std::vector<std::size_t> columns) {
    // A date column's day is stored among the numbers, so a column without a number value cannot
    // be one.
    if (std::any_of(columns.begin(), columns.end(), [&](std::size_t c) { return !isNumberColumn(c); }))
        throw std::logic_error("ResultTable date columns");
    dateColumns_ = std::move(columns);
}

double ResultTable::number(std::size_t row, std::size_t column) const {
    const auto found = std::lower_bound(numberColumns_.begin(), numberColumns_.end(), column);
    if (found == numberColumns_.end() || *found != column) return std::numeric_limits<double>::quiet_NaN();
    // The column's place in numberColumns_ is also its place within the row's values: with number
    // columns 2 and 5, row 3 of column 5 is at 3 * 2 + 1 = 7.
    return numbers_[row * numberColumns_.size() + static_cast<std::size_t>(found - numberColumns_.begin())];
}

std::string_view ResultTable::cell(std::size_t row, std::size_t column) const {
    const std::size_t index = row * columns_.size() + column;
    // A cell starts where the one before it ends, across rows too: the texts "ab", "" and "cde"
    // have the ends 2, 2 and 5, so the third is the 3 bytes from 2. Row and column must be in
    // range, and the view points into text_, so adding a row can invalidate it.
    const std::size_t begin = index == 0 ? 0 : cellEnds_[index - 1];
    return std::string_view(text_).substr(begin, cellEnds_[index] - begin);
}

void ResultTable::reserve(std::size_t rows, std::size_t textBytes) {
    // `rows` and `textBytes` come on top of what the table already holds.
    cellEnds_.reserve(cellEnds_.size() + rows * columns_.size());
    text_.reserve(text_.size() + textBytes);
    if (rowSeverities_) rowSeverities_->reserve(rowSeverities_->size() + rows);
    numbers_.reserve(numbers_.size() + rows * numberColumns_.size());
}

void ResultTable::appendCell(std::string_view text) {
    text_.append(text);
    cellEnds_.push_back(text_.size());
}

void ResultTable::appendSeverity(std::optional<Severity> severity) {
    // A graded table stores an entry even for a row without a severity; otherwise later severities
    // would move to the wrong rows.
    if (rowSeverities_) rowSeverities_->push_back(severity);
    else if (severity) throw std::logic_error("ResultTable severity on an ungraded table");
}

void ResultTable::addRow(std::initializer_list<std::string_view> cells,
                         std::optional<Severity> severity, std::initializer_list<double> numbers) {
    // Width and number count are checked before anything is appended, because one cell too few
    // would shift each later cell of the table.
    if (cells.size() != columns_.size()) throw std::logic_error("ResultTable row width");
    if (numbers.size() != numberColumns_.size()) throw std::logic_error("ResultTable row numbers");
    for (const auto cell : cells) appendCell(cell);
    appendSeverity(severity);
    numbers_.insert(numbers_.end(), numbers);
}
