#include "tool/ApprovalLimit.h"

#include <algorithm>
#include <cmath>

#include "core/text/Whitespace.h"
#include "tool/ValueParsing.h"

namespace {

constexpr int kFractionDecimals = 2;

}  // namespace

double readApprovalLimit(std::string_view typed) {
    std::string text(typed);
    std::replace(text.begin(), text.end(), ',', '.');
    return parseDecimal(text).value_or(kDefaultApprovalLimit);
}

std::optional<std::string> approvalLimitUsed(std::string_view typed) {
    const double limit = readApprovalLimit(typed);
    if (!std::isfinite(limit)) return std::nullopt;
    const std::string shown = formatNumber(limit, limit == std::trunc(limit) ? 0 : kFractionDecimals);
    std::string plain = shown;
    std::erase(plain, ',');
    const std::string_view text = trimText(typed);
    if (text == plain || text == shortestText(limit)) return std::nullopt;
    return shown;
}
