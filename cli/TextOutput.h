// The readable summary ledgerlint-cli prints without --json, written piece by piece; every text
// from the file passes through the terminal's escaping.
#pragma once

#include "core/results/AnalysisResult.h"
#include "core/results/TextSink.h"
#include "core/session/ToolDefinition.h"

void writeReadableSummary(const ToolDefinition& tool, const SourceTable& table, const ValuesById& values,
                          const AnalysisResult& result, TextSink& out);
