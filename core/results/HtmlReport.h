// The whole result as one self-contained, printable HTML page, always in English.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/results/AnalysisResult.h"

inline constexpr std::size_t kReportMaxTableRows = 2000;

// Every text from the result or the definition is escaped, "/" included.
std::string escapeHtml(std::string_view text);
// `generatedOn` is the local date the report is built; `webDomain` the maker's, from the build.
std::string reportHtml(const AnalysisResult& result, std::string_view productTitle,
                       std::chrono::year_month_day generatedOn, std::string_view webDomain);
// The same with today's local date and the built-in web domain.
std::string reportHtml(const AnalysisResult& result, std::string_view productTitle);
// "<tool id>-report.html"
std::string reportFileName(std::string_view toolId);
inline constexpr std::string_view kReportSavedMessage = "Report saved. Open it and print or save as PDF.";
