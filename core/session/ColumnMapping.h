// Automatic column mapping: for every column option, the header that most likely holds its field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/session/ToolDefinition.h"

// Trimmed, lower-cased, letters a-z and digits only: "Posting date" gives "postingdate".
std::string normalizedHeader(std::string_view text);
// The best header of `table` for the aliases, or "" when none matches or the table has no rows.
std::string findColumnKey(const SourceTable& table, const std::vector<std::string>& aliases);
// Keeps a choice that still names a column of its slot's table; maps the others afresh.
// Options whose slot has no table keep their values.
ValuesById autoMap(const ToolDefinition& tool, const TablesById& inputs, ValuesById values);
// Every option at its default value.
ValuesById defaultValues(const ToolDefinition& tool);
// The defaults with the columns mapped automatically: where a freshly loaded tool starts.
ValuesById mappedDefaults(const ToolDefinition& tool, const TablesById& inputs);
