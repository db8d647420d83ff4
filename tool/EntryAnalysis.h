// This tool's analysis: risk signals per journal entry, grades, Benford test, one result.
#pragma once

#include "core/session/ToolDefinition.h"

// Raises AnalysisError for a missing journal table or amount column.
AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values);
