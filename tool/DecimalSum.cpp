#include "tool/DecimalSum.h"

#include <algorithm>

#include "core/text/DigitGroups.h"

namespace {

void addColumns(std::vector<std::uint64_t>& into, const std::vector<std::uint64_t>& from) {
    if (into.size() < from.size()) into.resize(from.size(), 0);
    for (std::size_t i = 0; i < from.size(); ++i) into[i] += from[i];
}

std::string withoutLeadingZeros(std::string digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Both numbers' digits over the same places, integer and fraction, so that comparing and
// subtracting are done on equal-length digit strings.
struct AlignedDigits {
    std::string a;
    std::string b;
    std::size_t fractionLength;
};

AlignedDigits align(const Decimal& a, const Decimal& b) {
    const std::size_t integerLength = std::max(a.integerDigits.size(), b.integerDigits.size());
    const std::size_t fractionLength = std::max(a.fractionDigits.size(), b.fractionDigits.size());
    const auto spread = [&](const Decimal& d) {
        std::string digits(integerLength - d.integerDigits.size(), '0');
        digits += d.integerDigits;
        digits += d.fractionDigits;
        digits.append(fractionLength - d.fractionDigits.size(), '0');
        return digits;
    };
    return {spread(a), spread(b), fractionLength};
}

// larger - smaller, digit strings of equal length.
std::string subtractDigits(const std::string& larger, const std::string& smaller) {
    std::string result(larger.size(), '0');
    int borrow = 0;
    for (std::size_t i = larger.size(); i-- > 0;) {
        int digit = (larger[i] - '0') - (smaller[i] - '0') - borrow;
        borrow = digit < 0 ? 1 : 0;
        result[i] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return result;
}

}  // namespace

void DecimalSum::add(std::string_view digits) {
    const std::size_t point = digits.find('.');
    std::string_view integer = digits.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // Zeros at either end add nothing; dropping them keeps the columns as long as the values.
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (integerColumns_.size() < integer.size()) integerColumns_.resize(integer.size(), 0);
    if (fractionColumns_.size() < fraction.size()) fractionColumns_.resize(fraction.size(), 0);
    for (std::size_t k = 0; k < integer.size(); ++k)
        integerColumns_[k] += static_cast<std::uint64_t>(integer[integer.size() - 1 - k] - '0');
    for (std::size_t k = 0; k < fraction.size(); ++k)
        fractionColumns_[k] += static_cast<std::uint64_t>(fraction[k] - '0');
}

void DecimalSum::add(const DecimalSum& other) {
    addColumns(integerColumns_, other.integerColumns_);
    addColumns(fractionColumns_, other.fractionColumns_);
}

Decimal DecimalSum::value() const {
    std::uint64_t carry = 0;
    std::string fraction(fractionColumns_.size(), '0');
    for (std::size_t k = fractionColumns_.size(); k-- > 0;) {
        const std::uint64_t total = fractionColumns_[k] + carry;
        fraction[k] = static_cast<char>('0' + total % 10);
        carry = total / 10;
    }
    std::string reversedInteger;
    for (std::size_t k = 0; k < integerColumns_.size() || carry > 0; ++k) {
        const std::uint64_t total = (k < integerColumns_.size() ? integerColumns_[k] : 0) + carry;
        reversedInteger.push_back(static_cast<char>('0' + total % 10));
        carry = total / 10;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    Decimal value;
    value.integerDigits = withoutLeadingZeros(std::string(reversedInteger.rbegin(), reversedInteger.rend()));
    value.fractionDigits = std::move(fraction);
    return value;
}

Decimal difference(const Decimal& a, const Decimal& b) {
    const AlignedDigits digits = align(a, b);
    const bool aIsLarger = digits.a >= digits.b;
    const std::string magnitude = aIsLarger ? subtractDigits(digits.a, digits.b) : subtractDigits(digits.b, digits.a);
    Decimal result;
    const std::size_t integerLength = magnitude.size() - digits.fractionLength;
    result.integerDigits = withoutLeadingZeros(magnitude.substr(0, integerLength));
    result.fractionDigits = magnitude.substr(integerLength);
    while (!result.fractionDigits.empty() && result.fractionDigits.back() == '0') result.fractionDigits.pop_back();
    const bool isZero = result.integerDigits == "0" && result.fractionDigits.empty();
    result.negative = !aIsLarger && !isZero;
    return result;
}

std::string formatDecimal(const Decimal& value, std::size_t minDecimals) {
    std::string text;
    const bool isZero = value.integerDigits.find_first_not_of('0') == std::string::npos &&
                        value.fractionDigits.find_first_not_of('0') == std::string::npos;
    if (value.negative && !isZero) text.push_back('-');
    text += groupThousands(value.integerDigits);
    std::string fraction = value.fractionDigits;
    while (fraction.size() > minDecimals && fraction.back() == '0') fraction.pop_back();
    if (fraction.size() < minDecimals) fraction.append(minDecimals - fraction.size(), '0');
    if (!fraction.empty()) text.append(".").append(fraction);
    return text;
}
