// One line of HTML without line breaks of its own; the fixed pieces are written as they stand.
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
void appendEscapedHtml(std::string& out, std::string_view text) {
    for (;;) {
        const std::size_t special = text.find_first_of("&\"'<>/");
        out.append(text.substr(0, special));
        if (special == std::string_view::npos) return;
        switch (text[special]) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += "&#47;"; break;
        }
        text.remove_prefix(special + 1);
    }
}

// `before`, the escaped text, `after`.
void appendElement(std::string& out, std::string_view before, std::string_view text, std::string_view after) {
    out += before;
    appendEscapedHtml(out, text);
    out += after;
}

// Room for the page: every byte of text escaped at its longest, plus the markup around each
// text, so that a report of thousands of rows is written without regrowing.
std::size_t reportBound(const AnalysisResult& result, std::string_view escapedTitle, std::string_view webDomain) {
    constexpr std::size_t kTitleUses = 3;
    constexpr std::size_t kLongestEscape = 6;  // "&quot;"
    constexpr std::size_t kMarkupPerText = 48;
    std::size_t texts = 0;
    std::size_t bytes = result.summary.size() + webDomain.size();
    for (const auto& metric : result.metrics) bytes += metric.label.size() + metric.value.size();
    for (const auto& finding : result.findings)
        bytes += finding.title.size() + finding.detail.size() + finding.amount.value_or("").size();
    texts += 2 * result.metrics.size() + 4 * result.findings.size();
    for (const auto& table : result.tables) {
        bytes += table.title().size();
        for (const auto& column : table.columns()) bytes += column.size();
        const std::size_t shown = std::min(table.rowCount(), kReportMaxTableRows);
        for (std::size_t r = 0; r < shown; ++r)
            for (std::size_t c = 0; c < table.columns().size(); ++c) bytes += table.cell(r, c).size();
        texts += (shown + 1) * table.columns().size() + 2;
    }
    return kStyleSheet.size() + kTitleUses * escapedTitle.size() + kLongestEscape * bytes +
           kMarkupPerText * (texts + result.tables.size());
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedHtml(out, text);
    return out;
}

std::string reportHtml(const AnalysisResult& result, std::string_view productTitle,
                       std::chrono::year_month_day generatedOn, std::string_view webDomain) {
    const std::string title = escapeHtml(productTitle);
    std::string html;
    html.reserve(reportBound(result, title, webDomain));
    html += "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    html += title;
    html += " report</title><style>";
    html += kStyleSheet;
    html += "</style></head><body><h1>";
    html += title;
    html += "</h1><small>Generated ";
    html += isoDate(generatedOn);
    html += " \xC2\xB7 files analysed on this device</small><div class=\"m\">";
    for (const auto& metric : result.metrics) {
        appendElement(html, "<div class=\"c\">", metric.label, "<b>");
        appendElement(html, "", metric.value, "</b></div>");
    }
    appendElement(html, "</div><p>", result.summary, "</p>");

    if (!result.findings.empty()) {
        html += "<h2>Findings (" + std::to_string(result.findings.size()) +
                ")</h2><table><tr><th>Severity</th><th>Finding</th><th>Detail</th><th>Amount</th></tr>";
        for (const auto& finding : result.findings) {
            const std::string_view severity = severityName(finding.severity);
            html.append("<tr><td class=\"").append(severity).append("\">").append(severity);
            appendElement(html, "</td><td>", finding.title, "</td><td>");
            appendElement(html, "", finding.detail, "</td><td>");
            appendElement(html, "", finding.amount.value_or(""), "</td></tr>");
        }
        html += "</table>";
    }

    for (const auto& table : result.tables) {
        appendElement(html, "<h2>", table.title(), " (" + std::to_string(table.rowCount()) + ")</h2><table><tr>");
        for (const auto& column : table.columns()) appendElement(html, "<th>", column, "</th>");
        html += "</tr>";
        const std::size_t shown = std::min(table.rowCount(), kReportMaxTableRows);
        for (std::size_t r = 0; r < shown; ++r) {
            html += "<tr>";
            for (std::size_t c = 0; c < table.columns().size(); ++c)
                appendElement(html, "<td>", table.cell(r, c), "</td>");
            html += "</tr>";
        }
        html += "</table>";
        if (table.rowCount() > kReportMaxTableRows)
            html += "<small>First 2,000 rows shown; export the CSV for all rows.</small>";
    }

    html += "<p><small>Made with " + title + " by morvane \xC2\xB7 ";
    appendElement(html, "", webDomain, "</small></p></body></html>");
    return html;
}

std::string reportHtml(const AnalysisResult& result, std::string_view productTitle) {
    return reportHtml(result, productTitle, localToday(), build::kWebDomain);
}

std::string reportFileName(std::string_view toolId) { return std::string(toolId) + "-report.html"; }
