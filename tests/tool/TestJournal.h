// Small journals for the analysis tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/import/CsvReader.h"
#include "core/session/ColumnMapping.h"
#include "core/session/SampleTables.h"
#include "tool/LedgerlintTool.h"

inline TablesById journalTables(const std::string& csv) {
    return {{"gl", std::make_shared<const SourceTable>(readCsvTable(csv, "journal.csv"))}};
}

// Default values, automatically mapped, as the program would run them.
inline ValuesById mappedValues(const TablesById& tables) {
    return mappedDefaults(ledgerlintTool(), tables);
}

inline AnalysisResult analyzeCsv(const std::string& csv, ValuesById overrides = {}) {
    const TablesById tables = journalTables(csv);
    ValuesById values = mappedValues(tables);
    for (auto& [key, value] : overrides) values[key] = value;
    return ledgerlintTool().analyze(tables, values, nullptr);
}

// One row of a result table, a text per column.
inline std::vector<std::string> rowTexts(const ResultTable& table, std::size_t row) {
    std::vector<std::string> texts;
    for (std::size_t column = 0; column < table.columns().size(); ++column) texts.emplace_back(table.cell(row, column));
    return texts;
}

inline AnalysisResult sampleResult() {
    const TablesById tables = readSampleTables(ledgerlintTool());
    return ledgerlintTool().analyze(tables, mappedValues(tables), nullptr);
}
