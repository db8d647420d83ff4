// Small journals for the analysis tests.
#pragma once

#include <memory>
#include <string>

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
    return ledgerlintTool().analyze(tables, values);
}

inline AnalysisResult sampleResult() {
    const TablesById tables = readSampleTables(ledgerlintTool());
    return ledgerlintTool().analyze(tables, mappedValues(tables));
}
