// This tool's definition: its texts, its one input slot with the built-in sample, its options.
#pragma once

#include "core/session/ToolDefinition.h"

// The ids of the input slot and the options: the keys of loaded tables and option values.
inline constexpr const char* kJournalInputId = "gl";
inline constexpr const char* kAmountOptionId = "amount";
inline constexpr const char* kDateOptionId = "date";
inline constexpr const char* kAccountOptionId = "account";
inline constexpr const char* kDescriptionOptionId = "desc";
inline constexpr const char* kPosterOptionId = "user";
inline constexpr const char* kEntryNumberOptionId = "id";
inline constexpr const char* kApprovalLimitOptionId = "threshold";

// Built once, never changed.
const ToolDefinition& ledgerlintTool();
