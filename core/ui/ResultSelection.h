// What the results view shows of a result: the selected table, the findings that pass the
// severity filter, and the rows that match the search. The view shows at most 300 findings and
// 200 rows, but counts all of them for its notes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/results/AnalysisResult.h"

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
// case; an empty search matches every row.
MatchingRows matchingRows(const ResultTable& table, const std::string& search);
