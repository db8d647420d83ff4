// This tool's definition: its texts, its one input slot with the built-in sample, its options.
#pragma once

#include "core/session/ToolDefinition.h"

// Built once, never changed.
const ToolDefinition& ledgerlintTool();
