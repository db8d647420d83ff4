// The readable summary ledgerlint-cli prints without --json.
#pragma once

#include <string>

#include "core/results/AnalysisResult.h"
#include "core/session/ToolDefinition.h"

std::string readableSummary(const ToolDefinition& tool, const SourceTable& table,
                            const ValuesById& values, const AnalysisResult& result);
