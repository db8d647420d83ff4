// One line of HTML without line breaks of its own, written piece by piece as the page reads; the
// fixed pieces are written as they stand.
#include "core/results/HtmlReport.h"

#include <algorithm>
#include <cstdio>

#include "BuildSettings.h"
#include "core/platform/LocalTime.h"

namespace {

constexpr std::string_view kStyleSheet =
    "body{font:13px/1.45 system-ui,Segoe UI,sans-serif;color:#101828;margin:28px}"
    "h1{font-size:22px;margin:0}"
    "h2{font-size:16px;margin:22px 0 8px}"
    ".m{display:flex;flex-wrap:wrap;gap:10px;margin:14px 0}"
    ".c{border:1px solid #d0d5dd;border-radius:10px;padding:8px 12px;min-width:120px}"
    ".c b{display:block;font-size:18px}"
    "table{border-collapse:collapse;width:100%;margin-bottom:8px}"
    "th,td{border:1px solid #eaecf0;padding:4px 6px;text-align:left;vertical-align:top}"
    "th{background:#f9fafb}"
    ".high{color:#b42318}"
    ".medium{color:#b54708}"
    ".low{color:#175cd3}"
    ".info{color:#475467}"
    "small{color:#667085}"
    "@media print{body{margin:10mm}}";

std::string isoDate(std::chrono::year_month_day date) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}


// Runs without special characters are appended whole.
template <typename Out>
void appendEscapedHtml(Out& out, std::string_view text) {
    for (;;) {
        const std::size_t special = text.find_first_of("&\"'<>");
        out.append(text.substr(0, special));
        if (special == std::string_view::npos) return;
        switch (text[special]) {
        case '&': out.append("&amp;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&#39;"); break;
        case '<': out.append("&lt;"); break;
        default: out.append("&gt;"); break;
        }
        text.remove_prefix(special + 1);
    }
}

// `before`, the escaped text, `after`.
void appendElement(TextSink& out, std::string_view before, std::string_view text, std::string_view after) {
    out.append(before);
    appendEscapedHtml(out, text);
    out.append(after);
}

// At the end, so that the rest of the page reads as it always has; a result without details
// adds nothing.
void writeRunDetails(const RunDetails& details, TextSink& out) {
    if (details.empty()) return;
    out.append("<h2>Run details</h2>");
    for (const RunWarning& warning : details.warnings) appendElement(out, "<p><b>Warning:</b> ", warning.english(), "</p>");
    out.append("<table style=\"width:auto\">");
    for (const auto* lines : {&details.inputs, &details.population, &details.settings}) {
        for (const RunDetail& line : *lines) {
            appendElement(out, "<tr><th>", line.label, "</th>");
            appendElement(out, "<td>", line.value, "</td></tr>");
        }
    }
    out.append("</table>");
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedHtml(out, text);
    return out;
}

void writeReport(const AnalysisResult& result, std::string_view productTitle, std::chrono::year_month_day generatedOn,
                 std::string_view webDomain, TextSink& out) {
    const std::string title = escapeHtml(productTitle);
    out.append("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>");
    out.append(title);
    out.append(" report</title><style>");
    out.append(kStyleSheet);
    out.append("</style></head><body><h1>");
    out.append(title);
    out.append("</h1><small>Generated ");
    out.append(isoDate(generatedOn));
    out.append(" \xC2\xB7 files analysed on this device</small><div class=\"m\">");
    for (const auto& metric : result.metrics) {
        appendElement(out, "<div class=\"c\">", metric.label, "<b>");
        appendElement(out, "", metric.value, "</b></div>");
    }
    appendElement(out, "</div><p>", result.summary, "</p>");

    if (!result.findings.empty()) {
        out.append("<h2>Findings (" + std::to_string(result.findings.size()) +
                   ")</h2><table><tr><th>Severity</th><th>Finding</th><th>Detail</th><th>Amount</th></tr>");
        for (const auto& finding : result.findings) {
            const std::string_view severity = severityName(finding.severity);
            out.append("<tr><td class=\"");
            out.append(severity);
            out.append("\">");
            out.append(severity);
            appendElement(out, "</td><td>", finding.title, "</td><td>");
            appendElement(out, "", finding.detail, "</td><td>");
            appendElement(out, "", finding.amount.value_or(""), "</td></tr>");
        }
        out.append("</table>");
    }

    for (const auto& table : result.tables) {
        appendElement(out, "<h2>", table.title(), " (" + std::to_string(table.rowCount()) + ")</h2><table><tr>");
        for (const auto& column : table.columns()) appendElement(out, "<th>", column, "</th>");
        out.append("</tr>");
        const std::size_t shown = std::min(table.rowCount(), kReportMaxTableRows);
        for (std::size_t r = 0; r < shown; ++r) {
            out.append("<tr>");
            for (std::size_t c = 0; c < table.columns().size(); ++c)
                appendElement(out, "<td>", table.cell(r, c), "</td>");
            out.append("</tr>");
        }
        out.append("</table>");
        if (table.rowCount() > kReportMaxTableRows)
            out.append("<small>First 2,000 rows shown; export the CSV for all rows.</small>");
    }

    writeRunDetails(result.runDetails, out);

    out.append("<p><small>Made with " + title + " by morvane \xC2\xB7 ");
    appendElement(out, "", webDomain, "</small></p></body></html>");
}

void writeReport(const AnalysisResult& result, std::string_view productTitle, TextSink& out) {
    writeReport(result, productTitle, localToday(), build::kWebDomain, out);
}

std::string reportFileName(std::string_view toolId) { return std::string(toolId) + "-report.html"; }
