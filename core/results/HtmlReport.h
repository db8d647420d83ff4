// The whole result as one self-contained, printable HTML page, always in English; the run's details
// close it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/results/AnalysisResult.h"
#include "core/results/TextSink.h"

inline constexpr std::size_t kReportMaxTableRows = 2000;

// Every text from the result or the definition is escaped: the characters that end a text or an
// attribute value (& < > " '). Nothing else needs it, and a slash is written as it is.
std::string escapeHtml(std::string_view text);
// `generatedOn` is the local date the report is built; `webDomain` the maker's, from the build.
void writeReport(const AnalysisResult& result, std::string_view productTitle, std::chrono::year_month_day generatedOn,
                 std::string_view webDomain, TextSink& out);
// The same with today's local date and the built-in web domain.
void writeReport(const AnalysisResult& result, std::string_view productTitle, TextSink& out);
// "<tool id>-report.html"
std::string reportFileName(std::string_view toolId);
inline constexpr std::string_view kReportSavedMessage = "Report saved. Open it and print or save as PDF.";
