// Strings are written as UTF-8. The only non-UTF-8 the engine can hold is a lone UTF-16
// surrogate kept from a UTF-16 file; it is written as its \u escape, which JSON allows.
#include "cli/JsonOutput.h"

#include <cstdio>
#include <string_view>

namespace {

void appendEscape(std::string& out, unsigned code) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

void appendString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // DEL and the C1 controls (C2 80 to C2 9F) need no escape in JSON, but a terminal
            // would act on them.
            if (c < 0x20 || c == 0x7F) {
                appendEscape(out, c);
            } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                appendEscape(out, static_cast<unsigned char>(text[++i]));
            } else if (c == 0xED && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                const unsigned code = 0xD000u | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                      (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
                appendEscape(out, code);
                i += 2;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

template <typename Range, typename Each>
void appendArray(std::string& out, const Range& items, Each each) {
    out.push_back('[');
    bool first = true;
    for (const auto& item : items) {
        if (!first) out.push_back(',');
        first = false;
        each(item);
    }
    out.push_back(']');
}

void appendStrings(std::string& out, const std::vector<std::string>& texts) {
    appendArray(out, texts, [&](const std::string& text) { appendString(out, text); });
}

}  // namespace

std::string tableJson(const SourceTable& table) {
    std::string out = "{\"fileName\":";
    appendString(out, table.fileName());
    out += ",\"sheetName\":";
    if (table.sheetName()) appendString(out, *table.sheetName());
    else out += "null";
    out += ",\"headers\":";
    appendStrings(out, table.headers());
    out += ",\"columns\":";
    appendStrings(out, table.columns());
    out += ",\"rows\":[";
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        if (r > 0) out.push_back(',');
        out += "{\"rowNumber\":" + std::to_string(table.row(r).rowNumber()) + ",\"values\":[";
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            if (c > 0) out.push_back(',');
            appendString(out, table.cell(r, c));
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

std::string resultJson(const AnalysisResult& result) {
    std::string out = "{\"metrics\":";
    appendArray(out, result.metrics, [&](const Metric& metric) {
        out += "{\"label\":";
        appendString(out, metric.label);
        out += ",\"value\":";
        appendString(out, metric.value);
        out += ",\"tone\":";
        appendString(out, toneName(metric.tone));
        out += "}";
    });
    out += ",\"summary\":";
    appendString(out, result.summary);
    out += ",\"findings\":";
    appendArray(out, result.findings, [&](const Finding& finding) {
        out += "{\"severity\":";
        appendString(out, severityName(finding.severity));
        out += ",\"title\":";
        appendString(out, finding.title);
        out += ",\"detail\":";
        appendString(out, finding.detail);
        out += ",\"amount\":";
        if (finding.amount) appendString(out, *finding.amount);
        else out += "null";
        out += "}";
    });
    out += ",\"tables\":";
    appendArray(out, result.tables, [&](const ResultTable& table) {
        out += "{\"title\":";
        appendString(out, table.title());
        out += ",\"columns\":";
        appendStrings(out, table.columns());
        out += ",\"rows\":[";
        for (std::size_t r = 0; r < table.rowCount(); ++r) {
            if (r > 0) out.push_back(',');
            appendStrings(out, table.rowTexts(r));
        }
        out += "],\"rowSeverities\":";
        if (!table.rowSeverities()) {
            out += "null";
        } else {
            appendArray(out, *table.rowSeverities(), [&](const std::optional<Severity>& severity) {
                if (severity) appendString(out, severityName(*severity));
                else out += "null";
            });
        }
        out += "}";
    });
    out += "}";
    return out;
}
