#include "core/results/CsvExport.h"

#include <algorithm>

#include "core/text/TextCase.h"

namespace {

// Texts a spreadsheet would take for a formula.
bool startsLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool needsQuotes(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == '"' || c == ',' || c == '\n' || c == '\r'; });
}

// The apostrophe goes inside the quotes: '-1,5 is written as "'-1,5".
void appendField(TextSink& out, std::string_view text) {
    const bool quoted = needsQuotes(text);
    if (quoted) out.push_back('"');
    if (startsLikeFormula(text)) out.push_back('\'');
    if (!quoted) {
        out.append(text);
        return;
    }
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
        out.append(text.substr(0, quote + 1));
        out.push_back('"');
        text.remove_prefix(quote + 1);
    }
    out.append(text);
    out.push_back('"');
}

std::string slugOf(std::string_view title) {
    std::string slug;
    bool pendingDash = false;
    for (const char lower : lowerForMatching(title)) {
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
            if (pendingDash && !slug.empty()) slug.push_back('-');
            slug.push_back(lower);
            pendingDash = false;
        } else {
            pendingDash = true;
        }
    }
    return slug;
}

void writeHeading(const ResultTable& table, TextSink& out) {
    const auto& columns = table.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) out.push_back(',');
        appendField(out, columns[c]);
    }
    out.append("\r\n");
}

void writeRow(const ResultTable& table, std::size_t row, TextSink& out) {
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        if (c > 0) out.push_back(',');
        appendField(out, table.cell(row, c));
    }
    out.append("\r\n");
}

}  // namespace

void writeCsv(const ResultTable& table, TextSink& out) {
    writeHeading(table, out);
    for (std::size_t row = 0; row < table.rowCount(); ++row) writeRow(table, row, out);
}

void writeCsv(const ResultTable& table, const std::vector<std::size_t>& rows, TextSink& out) {
    writeHeading(table, out);
    for (const std::size_t row : rows) {
        if (row < table.rowCount()) writeRow(table, row, out);
    }
}

std::string csvFileName(std::string_view toolId, std::string_view tableTitle) {
    return std::string(toolId) + "-" + slugOf(tableTitle) + ".csv";
}

std::string csvSavedMessage(std::string_view tableTitle) {
    return std::string(tableTitle) + " saved.";
}
