#include "core/ui/results/ResultSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QString>

#include "core/text/TextCase.h"

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}


// `needle` is already in lower case. Most cells are ASCII and are compared without conversion;
// the others are lower-cased as text.
bool containsLowered(std::string_view cell, const std::string& needle, const QString& needleText) {
    if (isAscii(cell)) {
        const auto found = std::search(cell.begin(), cell.end(), needle.begin(), needle.end(),
                                       [](char a, char b) { return asciiLower(a) == b; });
        return found != cell.end();
    }
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())).toLower().contains(needleText);
}

}  // namespace

std::optional<std::size_t> selectedTableIndex(const AnalysisResult& result, int tableIndex) {
    if (result.tables.empty()) return std::nullopt;
    return static_cast<std::size_t>(std::clamp(tableIndex, 0, static_cast<int>(result.tables.size()) - 1));
}

VisibleFindings visibleFindings(const AnalysisResult& result, const std::optional<Severity>& filter) {
    VisibleFindings visible;
    for (std::size_t index = 0; index < result.findings.size(); ++index) {
        if (filter && result.findings[index].severity != *filter) continue;
        if (visible.shown.size() < kMaxShownFindings) visible.shown.push_back(index);
        ++visible.total;
    }
    return visible;
}

namespace {

// The first `count` of `rows` (ascending) in the order of their keys; rows of equal keys keep the
// table's order. Only the rows shown are ordered: a million flagged rows need no full sort.
template <typename Key, typename Before>
void placeFirst(std::vector<std::size_t>& rows, std::size_t count, Key key, Before before) {
    using Keyed = std::pair<decltype(key(std::size_t{})), std::size_t>;
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const std::size_t row : rows) keyed.emplace_back(key(row), row);
    std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(count), keyed.end(),
                      [&](const Keyed& a, const Keyed& b) {
                          if (before(a.first, b.first)) return true;
                          if (before(b.first, a.first)) return false;
                          return a.second < b.second;
                      });
    rows.resize(count);
    for (std::size_t i = 0; i < count; ++i) rows[i] = keyed[i].second;
}

void sortRows(const ResultTable& table, const TableSort& sort, std::vector<std::size_t>& rows) {
    if (sort.column >= table.columns().size()) return;
    const std::size_t count = std::min(rows.size(), kMaxShownRows);
    if (table.isNumberColumn(sort.column)) {
        // NaN never compares, so rows without a number are put after all others.
        placeFirst(rows, count, [&](std::size_t row) { return table.number(row, sort.column); },
                   [&](double x, double y) {
                       if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
                       return sort.descending ? y < x : x < y;
                   });
        return;
    }
    const auto less = [](std::string_view left, std::string_view right) {
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                            [](char l, char r) { return asciiLower(l) < asciiLower(r); });
    };
    placeFirst(rows, count, [&](std::size_t row) { return table.cell(row, sort.column); },
               [&](std::string_view x, std::string_view y) { return sort.descending ? less(y, x) : less(x, y); });
}

}  // namespace

MatchingRows matchingRows(const ResultTable& table, const std::string& search, const std::optional<TableSort>& sort,
                          const std::vector<std::size_t>* only) {
    const QString needleText = QString::fromStdString(search).trimmed().toLower();
    const std::string needle = needleText.toStdString();
    const bool needleIsAscii = isAscii(needle);
    const auto matches = [&](std::size_t row) {
        if (needle.empty()) return true;
        for (std::size_t column = 0; column < table.columns().size(); ++column) {
            const std::string_view cell = table.cell(row, column);
            // A non-ASCII search never matches an ASCII cell.
            if ((needleIsAscii || !isAscii(cell)) && containsLowered(cell, needle, needleText)) return true;
        }
        return false;
    };
    // Sorting needs every matching row; the table's own order stops keeping them at the limit.
    const std::size_t keep = sort ? SIZE_MAX : kMaxShownRows;
    MatchingRows matching;
    const auto consider = [&](std::size_t row) {
        if (row >= table.rowCount() || !matches(row)) return;
        if (matching.shown.size() < keep) matching.shown.push_back(row);
        ++matching.total;
    };
    if (only) {
        for (const std::size_t row : *only) consider(row);
    } else {
        for (std::size_t row = 0; row < table.rowCount(); ++row) consider(row);
    }
    if (sort) sortRows(table, *sort, matching.shown);
    return matching;
}

std::optional<std::vector<std::size_t>> focusedRows(const AnalysisResult& result, std::size_t tableIndex,
                                                   const std::optional<std::size_t>& focusedFinding) {
    if (!focusedFinding || *focusedFinding >= result.findings.size()) return std::nullopt;
    const std::optional<FindingRows>& rows = result.findings[*focusedFinding].rows;
    if (!rows || rows->table != tableIndex || rows->isWholeTable()) return std::nullopt;
    return rows->rows();
}
