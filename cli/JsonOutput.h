// JSON renderings of a loaded table and of a result, for scripts that drive the CLI.
#pragma once

#include <string>

#include "core/import/SourceTable.h"
#include "core/results/AnalysisResult.h"

std::string tableJson(const SourceTable& table);
// {"metrics", "summary", "findings", "tables"}; enumeration values by their lower-case names.
std::string resultJson(const AnalysisResult& result);
