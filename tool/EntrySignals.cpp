/*
 * Decides from plain values whether an entry carries a signal, then turns a row's signal bits into
 * a count, a grade and text. The functions keep no state between calls, so a caller tests a row,
 * gathers the bits in one byte and passes that byte on to be counted and worded. Amount tests take
 * magnitudes, so the caller drops the sign first, and the word test expects lower-cased text.
 */
#include "tool/EntrySignals.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kJustBelowShare = 0.95;
constexpr double kRoundUnit = 1000;
constexpr double kOutlierMedianFactor = 5;
constexpr double kRarePosterShare = 0.02;
constexpr int kHighSignalCount = 3;
constexpr int kMediumSignalCount = 2;
constexpr unsigned kFirstWeekendDay = 6;  // ISO: Saturday

constexpr std::array<std::string_view, 10> kSensitiveWords = {
    "plug", "adjust", "correction", "reclass", "misc", "suspense", "write off", "writeoff", "reverse", "manual"};

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// The minimum keeps 0 out, since its remainder is 0 too: 3000 passes, while 1500 leaves 500 and
// fails.
bool isRoundAmount(double magnitude) { return magnitude >= kRoundUnit && std::fmod(magnitude, kRoundUnit) == 0; }

// With a limit of 5000 this accepts 4750 up to, but not including, 5000. A limit of zero or less
// turns the test off.
bool isJustBelowLimit(double magnitude, double limit) {
    return limit > 0 && magnitude < limit && magnitude >= kJustBelowShare * limit;
}

bool isWeekendPosting(std::chrono::year_month_day date) {
    return std::chrono::weekday(std::chrono::sys_days(date)).iso_encoding() >= kFirstWeekendDay;
}

bool hasSensitiveWord(std::string_view lower) {
    // Checks the text and the end of the word only; the loop below has already checked its start.
    // So "manual" is not found in "manually" or "manual_1".
    const auto wholeWordAt = [&](std::size_t i, std::string_view word) {
        if (lower.compare(i, word.size(), word) != 0) return false;
        const std::size_t end = i + word.size();
        return end == lower.size() || !isWordChar(lower[end]);
    };
    // Most words start with a letter no sensitive word starts with, and are passed over at once.
    static constexpr auto kFirstLetters = [] {
        // Indexed through unsigned char because a plain char may be negative for bytes above 127.
        std::array<bool, 256> first{};
        for (const auto word : kSensitiveWords) first[static_cast<unsigned char>(word.front())] = true;
        return first;
    }();
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (!kFirstLetters[static_cast<unsigned char>(lower[i])]) continue;
        const bool startsWord = i == 0 || !isWordChar(lower[i - 1]);
        if (!startsWord) continue;
        for (const auto word : kSensitiveWords)
            if (word.front() == lower[i] && wholeWordAt(i, word)) return true;
    }
    return false;
}

// The percentile bound is inclusive and the median bound strict: with a median of 100, exactly 500
// is not large.
bool isLargeAmount(double magnitude, double median, double percentile) {
    return magnitude > 0 && magnitude >= percentile && magnitude > kOutlierMedianFactor * median;
}

// Strictly below the share: 1 posting of 50 is not rare, 1 of 51 is.
bool isRarePoster(std::size_t postings, std::size_t testedPostings) {
    return static_cast<double>(postings) / static_cast<double>(testedPostings) < kRarePosterShare;
}

int signalCount(std::uint8_t signals) { return std::popcount(signals); }

Severity gradeOf(int count) {
    if (count >= kHighSignalCount) return Severity::high;
    if (count == kMediumSignalCount) return Severity::medium;
    return Severity::low;
}

void appendSignalTexts(std::string& out, std::string_view separator, std::uint8_t signals,
                       const std::string& limitText, std::string_view description, int duplicateOfRowNumber,
                       std::string_view poster) {
    bool first = true;
    // Puts the separator before each text but the first of this call, so it must be called only
    // when a text follows.
    const auto next = [&]() -> std::string& {
        if (!first) out += separator;
        first = false;
        return out;
    };
    if (signals & roundAmount) next() += "Round amount";
    if (signals & justBelowLimit) next().append("Just below ").append(limitText).append(" approval limit");
    if (signals & weekendPosting) next() += "Posted on a weekend";
    if (signals & sensitiveWording) next().append("Sensitive wording: \"").append(description).append("\"");
    if (signals & duplicateEntry) {
        // Room for ten digits and a sign; to_chars adds no terminator, hence the explicit end
        // below.
        char digits[std::numeric_limits<int>::digits10 + 2];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), duplicateOfRowNumber);
        next().append("Same account, amount and text as row ").append(digits, written.ptr);
    }
    if (signals & largeAmount) next() += "Unusually large amount";
    if (signals & rarePoster) next().append("Rare poster \"").append(poster).append("\"");
}
