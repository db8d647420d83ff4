// Strings are written as UTF-8. Control characters (C0, DEL, C1) and the bidirectional controls
// are written as \u escapes, which JSON allows for any character, so that printing the JSON is
// safe. A lone UTF-16 surrogate kept from a UTF-16 file is written as its \u escape; any other
// part that is not UTF-8 (a file name in another encoding) as U+FFFD, as the exports do.
#include "cli/JsonOutput.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/TerminalText.h"
#include "core/text/Utf8Repair.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

void appendEscape(TextSink& out, unsigned code) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out.append(escape);
}

bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// A surrogate in the three-byte form UTF-8 forbids (ED A0 80 to ED BF BF).
bool isEncodedSurrogate(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xED &&
           static_cast<unsigned char>(text[i + 1]) >= 0xA0 && static_cast<unsigned char>(text[i + 1]) <= 0xBF &&
           (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80;
}

void appendString(TextSink& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPlain(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && isPlain(static_cast<unsigned char>(text[end]))) ++end;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        std::size_t length = 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (c < 0x80) {
                appendEscape(out, c);
            } else if (isEncodedSurrogate(text, i)) {
                length = 3;
                appendEscape(out, static_cast<unsigned>(codeOfSequence(text.substr(i), length)));
            } else if (std::size_t illFormed = 0; (length = utf8SequenceLength(text, i, illFormed)) == 0) {
                length = illFormed;
                out.append(kReplacementCharacter);
            } else if (const char32_t code = codeOfSequence(text.substr(i), length);
                       isC1Control(code) || isBidiControl(code)) {
                appendEscape(out, static_cast<unsigned>(code));
            } else {
                out.append(text.substr(i, length));
            }
        }
        i += length;
    }
    out.push_back('"');
}

template <typename Range, typename Each>
void appendArray(TextSink& out, const Range& items, Each each) {
    out.push_back('[');
    bool first = true;
    for (const auto& item : items) {
        if (!first) out.push_back(',');
        first = false;
        each(item);
    }
    out.push_back(']');
}

void appendStrings(TextSink& out, const std::vector<std::string>& texts) {
    appendArray(out, texts, [&](const std::string& text) { appendString(out, text); });
}

void appendRunDetails(TextSink& out, const RunDetails& details) {
    const auto appendLines = [&](const char* name, const std::vector<RunDetail>& lines) {
        out.append(name);
        appendArray(out, lines, [&](const RunDetail& line) {
            out.append("{\"label\":");
            appendString(out, line.label);
            out.append(",\"value\":");
            appendString(out, line.value);
            out.push_back('}');
        });
    };
    appendLines("{\"inputs\":", details.inputs);
    appendLines(",\"population\":", details.population);
    appendLines(",\"settings\":", details.settings);
    out.append(",\"warnings\":");
    appendArray(out, details.warnings, [&](const RunWarning& warning) { appendString(out, warning.english()); });
    out.push_back('}');
}

}  // namespace

void writeTableJson(const SourceTable& table, TextSink& out) {
    out.append("{\"fileName\":");
    appendString(out, table.fileName());
    out.append(",\"sheetName\":");
    if (table.sheetName()) appendString(out, *table.sheetName());
    else out.append("null");
    out.append(",\"headers\":");
    appendStrings(out, table.headers());
    out.append(",\"columns\":");
    appendStrings(out, table.columns());
    out.append(",\"rows\":[");
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        if (r > 0) out.push_back(',');
        out.append("{\"rowNumber\":" + std::to_string(table.row(r).rowNumber()) + ",\"values\":[");
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            if (c > 0) out.push_back(',');
            appendString(out, table.cell(r, c));
        }
        out.append("]}");
    }
    out.append("]}");
}

void writeResultJson(const AnalysisResult& result, TextSink& out) {
    out.append("{\"metrics\":");
    appendArray(out, result.metrics, [&](const Metric& metric) {
        out.append("{\"label\":");
        appendString(out, metric.label);
        out.append(",\"value\":");
        appendString(out, metric.value);
        out.append(",\"tone\":");
        appendString(out, toneName(metric.tone));
        out.push_back('}');
    });
    out.append(",\"summary\":");
    appendString(out, result.summary);
    out.append(",\"findings\":");
    appendArray(out, result.findings, [&](const Finding& finding) {
        out.append("{\"severity\":");
        appendString(out, severityName(finding.severity));
        out.append(",\"title\":");
        appendString(out, finding.title);
        out.append(",\"detail\":");
        appendString(out, finding.detail);
        out.append(",\"amount\":");
        if (finding.amount) appendString(out, *finding.amount);
        else out.append("null");
        out.push_back('}');
    });
    out.append(",\"tables\":");
    appendArray(out, result.tables, [&](const ResultTable& table) {
        out.append("{\"title\":");
        appendString(out, table.title());
        out.append(",\"columns\":");
        appendStrings(out, table.columns());
        out.append(",\"rows\":[");
        for (std::size_t r = 0; r < table.rowCount(); ++r) {
            if (r > 0) out.push_back(',');
            out.push_back('[');
            for (std::size_t c = 0; c < table.columns().size(); ++c) {
                if (c > 0) out.push_back(',');
                appendString(out, table.cell(r, c));
            }
            out.push_back(']');
        }
        out.append("],\"rowSeverities\":");
        if (!table.rowSeverities()) {
            out.append("null");
        } else {
            appendArray(out, *table.rowSeverities(), [&](const std::optional<Severity>& severity) {
                if (severity) appendString(out, severityName(*severity));
                else out.append("null");
            });
        }
        out.push_back('}');
    });
    out.append(",\"runDetails\":");
    appendRunDetails(out, result.runDetails);
    out.push_back('}');
}
