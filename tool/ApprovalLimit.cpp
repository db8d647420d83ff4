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
    // A limit that overflows was not read either: infinity would switch the test off.
    const std::optional<double> limit = parseDecimal(text);
    return limit && std::isfinite(*limit) ? *limit : kDefaultApprovalLimit;
}

std::optional<ValueUsed> approvalLimitUsed(std::string_view typed) {
    const double limit = readApprovalLimit(typed);
    const int decimals = limit == std::trunc(limit) ? 0 : kFractionDecimals;
    std::string plain = formatNumber(limit, decimals);
    std::erase(plain, ',');
    const std::string_view text = trimText(typed);
    if (text == plain || text == shortestText(limit)) return std::nullopt;
    std::string decimalPoint(text);
    std::replace(decimalPoint.begin(), decimalPoint.end(), ',', '.');
    const std::optional<double> read = parseDecimal(decimalPoint);
    const bool readable = text.empty() || (read && std::isfinite(*read));
    return ValueUsed{.value = limit, .decimals = decimals, .readable = readable};
}
