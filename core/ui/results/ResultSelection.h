// What the results view shows of a result: the selected table, the findings that pass the
// severity filter, and the rows that match the search. The view shows at most 300 findings and
// 200 rows, but counts all of them for its notes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/results/AnalysisResult.h"
#include "core/session/ToolSession.h"

inline constexpr std::size_t kMaxShownFindings = 300;
inline constexpr std::size_t kMaxShownRows = 200;

// `tableIndex` clamped into the result's tables; none when it has no table.
std::optional<std::size_t> selectedTableIndex(const AnalysisResult& result, int tableIndex);

struct VisibleFindings {
    std::vector<std::size_t> shown;  // indices of the first kMaxShownFindings, in list order
    std::size_t total = 0;
};
VisibleFindings visibleFindings(const AnalysisResult& result, const std::optional<Severity>& filter);

struct MatchingRows {
    std::vector<std::size_t> shown;  // the first kMaxShownRows row indices, in table order
    std::size_t total = 0;
};
// A row matches when one of its cells, in lower case, contains the search trimmed and in lower
// case; an empty search matches every row. With `only`, just those rows are candidates.
// Sorted, the rows go by the column's numbers (a number column) or its text ignoring ASCII case,
// cells without a number last, ties in table order.
MatchingRows matchingRows(const ResultTable& table, const std::string& search,
                          const std::optional<TableSort>& sort = std::nullopt,
                          const std::vector<std::size_t>* only = nullptr);

// The rows the session's finding leads to in the selected table; none when none is focused.
std::optional<std::vector<std::size_t>> focusedRows(const AnalysisResult& result, std::size_t tableIndex,
                                                   const std::optional<std::size_t>& focusedFinding);
