// Hand-made scanners, one per pattern the readers are described with; each names what it
// matches. Dates are checked as real calendar dates, so 31 April never rolls over into May.
#include "tool/ValueParsing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/text/DigitGroups.h"
#include "core/text/TextCase.h"
#include "core/text/Whitespace.h"

namespace {

using std::chrono::year_month_day;

constexpr int kMinYear = 1000;
constexpr int kMaxYear = 9999;
// Two-digit years: numeric dates pivot at 70, dates with a month word at 50.
constexpr int kNumericCenturyPivot = 70;
constexpr int kWordCenturyPivot = 50;

constexpr std::array<std::string_view, 12> kMonthKeys = {"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - pos;
}

int valueOfDigits(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// Month 1-12 for a word whose first three letters name one, or 0.
int monthOfWord(std::string_view word) {
    if (word.size() < 3) return 0;
    const std::array<char, 3> key{asciiLower(word[0]), asciiLower(word[1]), asciiLower(word[2])};
    for (std::size_t i = 0; i < kMonthKeys.size(); ++i)
        if (std::string_view(key.data(), 3) == kMonthKeys[i]) return static_cast<int>(i) + 1;
    return 0;
}

// A reader over a text that matches one pattern element at a time.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    std::string_view rest() const { return text_.substr(pos_); }

    // Exactly one to `most` digits that are not followed by another digit ("\d{1,2}" before a
    // separator never matches three digits).
    std::optional<int> digits(std::size_t least, std::size_t most) {
        const std::size_t run = digitRun(text_, pos_);
        if (run < least || run > most) return std::nullopt;
        const int value = valueOfDigits(text_.substr(pos_, run));
        pos_ += run;
        return value;
    }
    // At least `least` digits, of which the first `most` are taken; the rest is left unread.
    std::optional<int> leadingDigits(std::size_t least, std::size_t most) {
        const std::size_t run = digitRun(text_, pos_);
        if (run < least) return std::nullopt;
        const std::size_t taken = std::min(run, most);
        const int value = valueOfDigits(text_.substr(pos_, taken));
        pos_ += taken;
        return value;
    }
    bool oneOf(std::string_view characters) {
        if (atEnd() || characters.find(text_[pos_]) == std::string_view::npos) return false;
        ++pos_;
        return true;
    }
    bool whitespace() {
        const std::size_t n = whitespaceLengthAt(text_, pos_);
        pos_ += n;
        return n > 0;
    }
    std::size_t digitCountAhead() const { return digitRun(text_, pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// "(?:[T\s].*)?$" when `allowT`, else "(?:\s.*)?$": nothing more, or a separator and then anything
// but a line break.
bool restIsOptionalTail(std::string_view rest, bool allowT) {
    if (rest.empty()) return true;
    std::size_t skip = whitespaceLengthAt(rest, 0);
    if (skip == 0 && allowT && rest[0] == 'T') skip = 1;
    return skip > 0 && !containsLineTerminator(rest.substr(skip));
}

struct NumericDate {
    int a;
    int b;
    int year;
};

// "^(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2,4})" followed by what `tail` accepts.
template <typename Tail>
std::optional<NumericDate> numericDateYearLast(std::string_view text, Tail tail) {
    Scanner s(text);
    const auto a = s.digits(1, 2);
    if (!a || !s.oneOf("/.-")) return std::nullopt;
    const auto b = s.digits(1, 2);
    if (!b || !s.oneOf("/.-")) return std::nullopt;
    const auto year = s.leadingDigits(2, 4);
    if (!year || !tail(s.rest())) return std::nullopt;
    return NumericDate{*a, *b, *year};
}

struct YearFirstDate {
    int year;
    int month;
    int day;
};

// "^(\d{4})<sep>(\d{1,2})<sep>(\d{1,2})" followed by what `tail` accepts. With `prefixOnly` the day
// may be followed by more digits, as a pattern without an end anchor allows.
template <typename Tail>
std::optional<YearFirstDate> yearFirstDate(std::string_view text, std::string_view separators,
                                           bool prefixOnly, Tail tail) {
    Scanner s(text);
    const auto year = s.digits(4, 4);
    if (!year || !s.oneOf(separators)) return std::nullopt;
    const auto month = s.digits(1, 2);
    if (!month || !s.oneOf(separators)) return std::nullopt;
    const auto day = prefixOnly ? s.leadingDigits(1, 2) : s.digits(1, 2);
    if (!day || !tail(s.rest())) return std::nullopt;
    return YearFirstDate{*year, *month, *day};
}

bool hasThreeLettersInARow(std::string_view text) {
    int run = 0;
    for (const char c : text) {
        run = isAsciiLetter(c) ? run + 1 : 0;
        if (run == 3) return true;
    }
    return false;
}

// "^(\d{1,2})[-\s]([A-Za-z]{3,9})\.?[-\s,]+(\d{2,4})$", as in 4-Oct-26 or 4 October, 2026.
// Absent when the form does not match; a matching form decides, even on an invalid date.
std::optional<std::optional<year_month_day>> dayMonthWordYear(std::string_view text) {
    Scanner s(text);
    const auto day = s.digits(1, 2);
    if (!day || !(s.oneOf("-") || s.whitespace())) return std::nullopt;
    const std::string_view rest = s.rest();
    std::size_t letters = 0;
    while (letters < rest.size() && isAsciiLetter(rest[letters])) ++letters;
    if (letters < 3 || letters > 9) return std::nullopt;
    const std::string_view word = rest.substr(0, letters);
    Scanner after(rest.substr(letters));
    after.oneOf(".");
    bool separated = false;
    while (after.oneOf("-,") || after.whitespace()) separated = true;
    if (!separated) return std::nullopt;
    const std::size_t yearDigits = after.digitCountAhead();
    const auto year = after.digits(2, 4);
    if (!year || !after.atEnd()) return std::nullopt;
    const int month = monthOfWord(word);
    if (month == 0) return std::optional<year_month_day>();
    int fullYear = *year;
    if (yearDigits == 2) fullYear += *year >= kWordCenturyPivot ? 1900 : 2000;
    return makeDate(fullYear, month, *day);
}

// Word scan: a month word, a day of 1-31 (ordinal suffixes allowed) and a four-digit year, in any
// order among other words.
std::optional<year_month_day> scanDateWords(std::string_view text) {
    int month = 0;
    int day = 0;
    std::optional<int> year;  // the first four-digit number, even 0000, which makes no date
    std::size_t i = 0;
    while (i < text.size()) {
        const auto isSeparator = [&](std::size_t at) {
            return text[at] == ',' ? std::size_t{1} : whitespaceLengthAt(text, at);
        };
        if (const std::size_t n = isSeparator(i)) {
            i += n;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isSeparator(end) == 0) ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;

        const int tokenMonth = monthOfWord(token);
        if (tokenMonth != 0 && month == 0) {
            month = tokenMonth;
            continue;
        }
        const std::size_t digits = digitRun(token, 0);
        if (digits < 1 || digits > 4) continue;
        const std::string_view suffix = token.substr(digits);
        std::string lowerSuffix;
        for (const char c : suffix) lowerSuffix.push_back(asciiLower(c));
        if (!suffix.empty() && lowerSuffix != "st" && lowerSuffix != "nd" && lowerSuffix != "rd" &&
            lowerSuffix != "th")
            continue;
        const int n = valueOfDigits(token.substr(0, digits));
        if (digits == 4 && !year) year = n;
        else if (n >= 1 && n <= 31 && day == 0) day = n;
    }
    if (month == 0 || day == 0 || !year) return std::nullopt;
    return makeDate(*year, month, day);
}

// A run of ASCII letters other than exactly three capitals (USD, EUR), which name a currency and
// leave the amount as written; anything else (a word, a code, CR or DR) the amount reader drops.
bool hasLettersBesideCurrencyCode(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isAsciiLetter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool allCapitals = true;
        for (; end < text.size() && isAsciiLetter(text[end]); ++end) allCapitals = allCapitals && text[end] <= 'Z';
        if (end - i != 3 || !allCapitals) return true;
        i = end;
    }
    return false;
}

// Fixed-point digits of |value|, rounded to nearest with exact halves upward. to_chars rounds
// the exact binary value half-to-even, which differs only on exact ties; a tie at `decimals`
// needs at most decimals + 1 binary fraction digits, which makes it cheap to recognise.
std::string fixedMagnitude(double magnitude, int decimals) {
    std::array<char, 400> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                   std::chars_format::fixed, decimals);
    std::string text(buffer.data(), end);
    const double scaled = std::ldexp(magnitude, decimals + 1);
    if (std::isfinite(scaled) && scaled == std::floor(scaled)) {
        auto [tieEnd, tieEc] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                             magnitude, std::chars_format::fixed, decimals + 1);
        const std::string exact(buffer.data(), tieEnd);
        if (exact.back() == '5') {
            // Round the truncated digits up by one unit in the last place.
            std::string up = exact.substr(0, exact.size() - 1);
            if (decimals == 0) up.pop_back();  // the point
            int i = static_cast<int>(up.size()) - 1;
            while (i >= 0) {
                if (up[i] == '.') { --i; continue; }
                if (up[i] == '9') { up[i] = '0'; --i; continue; }
                ++up[i];
                break;
            }
            if (i < 0) up.insert(up.begin(), '1');
            text = up;
        }
    }
    return text;
}

// The power of ten at which a decimal's first significant digit stands once its exponent is
// applied: 2 for "123.4", -3 for "0.0012", 5 for "1e5". Only asked of numbers too large or too
// small for a double, which hold a digit other than 0 and lie hundreds of powers from 1, so the
// exponent is read only as far as that tells which side they lie on.
long long decimalMagnitude(std::string_view integerDigits, std::string_view fractionDigits, std::string_view exponent) {
    constexpr long long kFarBeyondAnyDouble = 1'000'000;
    long long magnitude = 0;
    const std::size_t significant = integerDigits.find_first_not_of('0');
    if (significant != std::string_view::npos) {
        magnitude = static_cast<long long>(integerDigits.size() - significant) - 1;
    } else {
        magnitude = -static_cast<long long>(fractionDigits.find_first_not_of('0')) - 1;
    }
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
    long long power = 0;
    for (const char c : exponent) power = std::min(power * 10 + (c - '0'), kFarBeyondAnyDouble);
    return magnitude + (negative ? -power : power);
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    const std::string_view trimmed = trimText(text);
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t at) {
        std::size_t end = at;
        while (end < trimmed.size() && trimmed[end] >= '0' && trimmed[end] <= '9') ++end;
        return end - at;
    };
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) ++i;
    const std::size_t numberStart = i;
    const std::size_t intDigits = digitsFrom(i);
    i += intDigits;
    std::size_t fractionDigits = 0;
    if (i < trimmed.size() && trimmed[i] == '.') {
        fractionDigits = digitsFrom(i + 1);
        i += 1 + fractionDigits;
    }
    if (intDigits == 0 && fractionDigits == 0) return std::nullopt;
    const std::size_t exponentStart = i;
    if (i < trimmed.size() && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < trimmed.size() && (trimmed[j] == '+' || trimmed[j] == '-')) ++j;
        const std::size_t exponentDigits = digitsFrom(j);
        if (exponentDigits == 0) return std::nullopt;
        i = j + exponentDigits;
    }
    if (i != trimmed.size()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(trimmed.data() + numberStart, trimmed.data() + i, value);
    if (ec == std::errc::result_out_of_range) {
        // Out of range is either side: beyond the largest double, or nearer zero than the smallest.
        const std::string_view exponent =
            exponentStart < i ? trimmed.substr(exponentStart + 1, i - exponentStart - 1) : std::string_view();
        const std::string_view fraction =
            fractionDigits == 0 ? std::string_view() : trimmed.substr(numberStart + intDigits + 1, fractionDigits);
        const bool tooLarge = decimalMagnitude(trimmed.substr(numberStart, intDigits), fraction, exponent) > 0;
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ptr != trimmed.data() + i) {
        return std::nullopt;
    }
    return trimmed[0] == '-' ? -value : value;
}

std::optional<double> parseAmount(std::string_view text) {
    AmountReading reading;
    return parseAmount(text, reading);
}

std::optional<double> parseAmount(std::string_view text, AmountReading& reading) {
    reading.digits.clear();
    reading.ignoredText = false;
    if (text.empty()) return std::nullopt;
    const std::string_view trimmed = trimText(text);
    const bool parenthesised = trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')' &&
                               !containsLineTerminator(trimmed);
    // Everything but digits, points, commas and signs goes: currency, letters, CR/DR markers.
    // Most amounts hold nothing else and no comma, and are read as they stand.
    const auto plain = [](char c) { return isDigit(c) || c == '.' || c == '+' || c == '-'; };
    const bool asItStands = std::all_of(trimmed.begin(), trimmed.end(), plain);
    std::string rewritten;
    if (!asItStands) {
        std::string kept;
        std::size_t commas = 0;
        bool hasPoint = false;
        for (const char c : trimmed) {
            if (plain(c) || c == ',') {
                kept.push_back(c);
                commas += c == ',';
                hasPoint = hasPoint || c == '.';
            }
        }
        rewritten.reserve(kept.size());
        const std::size_t comma = kept.find(',');
        // One comma and no point with exactly two digits after it is a decimal comma; any other
        // comma separates thousands.
        const bool decimalComma = !hasPoint && commas == 1 && kept.size() - comma - 1 == 2;
        for (const char c : kept) {
            if (c != ',') rewritten.push_back(c);
            else if (decimalComma) rewritten.push_back('.');
        }
    }
    const std::string_view number = asItStands ? trimmed : std::string_view(rewritten);
    // The longest prefix "[+-]?(\d+\.?\d*|\.\d+)"; whatever follows is ignored.
    std::size_t pos = 0;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) ++pos;
    const std::size_t unsignedStart = pos;
    const std::size_t intDigits = digitRun(number, pos);
    pos += intDigits;
    if (intDigits > 0) {
        if (pos < number.size() && number[pos] == '.') pos += 1 + digitRun(number, pos + 1);
    } else {
        if (pos >= number.size() || number[pos] != '.') return std::nullopt;
        const std::size_t fraction = digitRun(number, pos + 1);
        if (fraction == 0) return std::nullopt;
        pos += 1 + fraction;
    }
    double value = 0;
    const char* first = number.data() + unsignedStart;
    const auto [ptr, ec] = std::from_chars(first, number.data() + pos, value);
    if (ec != std::errc() || ptr != number.data() + pos || !std::isfinite(value)) return std::nullopt;
    if (number[0] == '-') value = -value;
    if (parenthesised) value = -std::fabs(value);
    reading.digits.assign(number, unsignedStart, pos - unsignedStart);
    reading.ignoredText = hasLettersBesideCurrencyCode(trimmed) ||
                          std::any_of(number.begin() + static_cast<std::ptrdiff_t>(pos), number.end(), isDigit);
    return value;
}

void DateOrderVotes::add(std::string_view text) {
    const auto anything = [](std::string_view) { return true; };
    const auto date = numericDateYearLast(trimText(text), anything);
    if (!date) return;
    if (date->a > 12 && date->b <= 12) ++dayFirst_;
    else if (date->b > 12 && date->a <= 12) ++monthFirst_;
}

void DateOrderVotes::add(const DateOrderVotes& other) {
    dayFirst_ += other.dayFirst_;
    monthFirst_ += other.monthFirst_;
}

DateOrderHint DateOrderVotes::result() const {
    if (dayFirst_ > 0 && monthFirst_ == 0) return DateOrderHint::dmy;
    if (monthFirst_ > 0 && dayFirst_ == 0) return DateOrderHint::mdy;
    return DateOrderHint::none;
}

DateOrderHint detectDateOrder(const std::vector<std::string_view>& texts) {
    DateOrderVotes votes;
    for (const auto text : texts) votes.add(text);
    return votes.result();
}

std::optional<year_month_day> parseDate(std::string_view text, DateOrderHint hint) {
    const std::string_view trimmed = trimText(text);
    if (trimmed.empty()) return std::nullopt;

    const auto anything = [](std::string_view) { return true; };
    if (const auto date = yearFirstDate(trimmed, "-/.", true, anything))
        return makeDate(date->year, date->month, date->day);

    const auto nothing = [](std::string_view rest) { return rest.empty(); };
    if (const auto date = numericDateYearLast(trimmed, nothing)) {
        const bool dayFirst = date->a > 12    ? true
                              : date->b > 12  ? false
                                              : hint != DateOrderHint::mdy;
        int year = date->year;
        if (year < 100) year += year >= kNumericCenturyPivot ? 1900 : 2000;
        return dayFirst ? makeDate(year, date->b, date->a) : makeDate(year, date->a, date->b);
    }

    if (hasThreeLettersInARow(trimmed)) {
        if (const auto match = dayMonthWordYear(trimmed)) return *match;
        return readDateFreeform(trimmed);
    }
    return std::nullopt;
}

std::optional<year_month_day> readDateFreeform(std::string_view text) {
    const std::string_view trimmed = trimText(text);
    if (trimmed.empty()) return std::nullopt;

    const auto tailT = [](std::string_view rest) { return restIsOptionalTail(rest, true); };
    if (const auto date = yearFirstDate(trimmed, "-", false, tailT))
        return makeDate(date->year, date->month, date->day);

    const auto tailSpace = [](std::string_view rest) { return restIsOptionalTail(rest, false); };
    if (const auto date = numericDateYearLast(trimmed, tailSpace)) {
        const bool swap = date->a <= 12 && date->b > 12;
        const int year = date->year >= 100 ? date->year : 2000 + date->year;
        return swap ? makeDate(year, date->a, date->b) : makeDate(year, date->b, date->a);
    }

    if (const auto date = yearFirstDate(trimmed, "/.", false, tailT))
        return makeDate(date->year, date->month, date->day);

    return scanDateWords(trimmed);
}

std::optional<year_month_day> makeDate(int year, int month, int day) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string formatFixed(double value, int decimals) {
    std::string text = fixedMagnitude(std::fabs(value), decimals);
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

std::string formatNumber(double value, int decimals) {
    const std::string digits = fixedMagnitude(std::fabs(value), decimals);
    const std::size_t point = digits.find('.');
    std::string text = value < 0 ? "-" : "";
    text += groupThousands(std::string_view(digits).substr(0, point));
    if (point != std::string::npos) text += digits.substr(point);
    return text;
}

void appendShortestText(double value, std::string& out) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

std::string shortestText(double value) {
    std::string text;
    appendShortestText(value, text);
    return text;
}
