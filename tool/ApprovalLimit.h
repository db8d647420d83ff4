// The approval limit as the analysis reads it from what the user typed, and that reading written
// back for the screen, so that a limit read differently from what was meant can be seen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/session/ToolDefinition.h"

inline constexpr double kDefaultApprovalLimit = 5000;

// "," counts as the decimal point; a text that does not read as a finite number gives the default.
double readApprovalLimit(std::string_view typed);

// The limit read from `typed` (with two decimals when it has a fraction) when that is not what
// `typed` plainly says: none for "5000", "4999.99" or "7500.5"; 5 for "5.000" or "5,000"; the
// default for an empty text, and for "5,000.00" or any text not read as a number, which is then
// marked unreadable.
std::optional<ValueUsed> approvalLimitUsed(std::string_view typed);
