// This tool's analysis: risk signals per journal entry, grades, Benford test, one result.
#pragma once

#include "core/session/ToolDefinition.h"

// Raises AnalysisError for a missing journal table or amount column.
// `progress`, when given, hears of the rows tested and can stop the run with WorkCancelled.
AnalysisResult analyzeEntries(const TablesById& tables, const ValuesById& values, WorkProgress* progress = nullptr);
