// One line of HTML without line breaks of its own; the fixed pieces are written as they stand.
#include "core/results/HtmlReport.h"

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


}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '/': out += "&#47;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string reportHtml(const AnalysisResult& result, std::string_view productTitle,
                       std::chrono::year_month_day generatedOn, std::string_view webDomain) {
    const std::string title = escapeHtml(productTitle);
    std::string html;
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
        html += "<div class=\"c\">" + escapeHtml(metric.label) + "<b>" + escapeHtml(metric.value) +
                "</b></div>";
    }
    html += "</div><p>" + escapeHtml(result.summary) + "</p>";

    if (!result.findings.empty()) {
        html += "<h2>Findings (" + std::to_string(result.findings.size()) +
                ")</h2><table><tr><th>Severity</th><th>Finding</th><th>Detail</th><th>Amount</th></tr>";
        for (const auto& finding : result.findings) {
            const std::string severity(severityName(finding.severity));
            html += "<tr><td class=\"" + severity + "\">" + severity + "</td><td>" +
                    escapeHtml(finding.title) + "</td><td>" + escapeHtml(finding.detail) + "</td><td>" +
                    escapeHtml(finding.amount.value_or("")) + "</td></tr>";
        }
        html += "</table>";
    }

    for (const auto& table : result.tables) {
        html += "<h2>" + escapeHtml(table.title()) + " (" + std::to_string(table.rowCount()) +
                ")</h2><table><tr>";
        for (const auto& column : table.columns()) html += "<th>" + escapeHtml(column) + "</th>";
        html += "</tr>";
        const std::size_t shown = std::min(table.rowCount(), kReportMaxTableRows);
        for (std::size_t r = 0; r < shown; ++r) {
            html += "<tr>";
            for (std::size_t c = 0; c < table.columns().size(); ++c)
                html += "<td>" + escapeHtml(table.cell(r, c)) + "</td>";
            html += "</tr>";
        }
        html += "</table>";
        if (table.rowCount() > kReportMaxTableRows)
            html += "<small>First 2,000 rows shown; export the CSV for all rows.</small>";
    }

    html += "<p><small>Made with " + title + " by morvane \xC2\xB7 " + escapeHtml(webDomain) +
            "</small></p></body></html>";
    return html;
}

std::string reportHtml(const AnalysisResult& result, std::string_view productTitle) {
    return reportHtml(result, productTitle, localToday(), build::kWebDomain);
}

std::string reportFileName(std::string_view toolId) { return std::string(toolId) + "-report.html"; }
