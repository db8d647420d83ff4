// Which cell styles of a workbook show a date or time, so that their serial numbers become dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Positions in the style sheet's cell format list ("cellXfs") whose number format is a date.
class DateStyles {
public:
    explicit DateStyles(std::vector<bool> isDateStyle = {}) : isDateStyle_(std::move(isDateStyle)) {}
    bool contains(long long styleIndex) const {
        return styleIndex >= 0 && static_cast<unsigned long long>(styleIndex) < isDateStyle_.size() &&
               isDateStyle_[styleIndex];
    }

private:
    std::vector<bool> isDateStyle_;
};

// The built-in date and time formats: 14-22, 27-36, 45-47 and 50-58.
bool isBuiltInDateFormat(long long formatId);
// A custom format shows a date when, once quoted literals, backslash escapes and bracketed
// sections are removed, one of the letters y, m, d, h, s remains (either case).
bool isDateFormatCode(std::string_view formatCode);

// From the style sheet part; an absent part gives no date styles. Fails with ImportError.
DateStyles readDateStyles(std::optional<std::string> part);
