#include "core/ui/ResultSelection.h"

#include <algorithm>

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

MatchingRows matchingRows(const ResultTable& table, const std::string& search) {
    const QString needleText = QString::fromStdString(search).trimmed().toLower();
    const std::string needle = needleText.toStdString();
    const bool needleIsAscii = isAscii(needle);
    MatchingRows matching;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        bool matches = needle.empty();
        for (std::size_t column = 0; !matches && column < table.columns().size(); ++column) {
            const std::string_view cell = table.cell(row, column);
            // A non-ASCII search never matches an ASCII cell.
            matches = (needleIsAscii || !isAscii(cell)) && containsLowered(cell, needle, needleText);
        }
        if (!matches) continue;
        if (matching.shown.size() < kMaxShownRows) matching.shown.push_back(row);
        ++matching.total;
    }
    return matching;
}
