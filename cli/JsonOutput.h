// JSON renderings of a loaded table and of a result, for scripts that drive the CLI, written piece
// by piece. The text is valid UTF-8 and carries no control character a terminal would act on.
#pragma once

#include "core/import/SourceTable.h"
#include "core/results/AnalysisResult.h"
#include "core/results/TextSink.h"

void writeTableJson(const SourceTable& table, TextSink& out);
// {"metrics", "summary", "findings", "tables", "runDetails"}; enumeration values by their lower-case
// names. The run details hold "inputs", "population" and "settings" as lists of {"label", "value"},
// and "warnings" as a list of English sentences.
void writeResultJson(const AnalysisResult& result, TextSink& out);
