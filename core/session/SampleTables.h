// The built-in sample of every input slot, read exactly as a chosen file is read.
#pragma once

#include "core/session/ToolDefinition.h"

// Each slot's sample as UTF-8 under the name "sample-<slot id>.csv", with the default size limit.
TablesById readSampleTables(const ToolDefinition& tool);
