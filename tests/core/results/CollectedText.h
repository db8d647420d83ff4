// An export's whole text in one string, to compare in tests; the program streams it to its file.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/results/CsvExport.h"
#include "core/results/HtmlReport.h"
#include "core/results/TextSink.h"

template <typename Write>
std::string collectedText(Write write, std::size_t chunkBytes = TextSink::kChunkBytes) {
    std::string text;
    TextSink sink([&](std::string_view bytes) { text.append(bytes); }, chunkBytes);
    write(sink);
    sink.flush();
    return text;
}

inline std::string csvText(const ResultTable& table) {
    return collectedText([&](TextSink& out) { writeCsv(table, out); });
}

inline std::string reportHtml(const AnalysisResult& result, std::string_view productTitle,
                              std::chrono::year_month_day generatedOn, std::string_view webDomain) {
    return collectedText([&](TextSink& out) { writeReport(result, productTitle, generatedOn, webDomain, out); });
}
