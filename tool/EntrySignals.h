// What each risk signal means: the rules that decide whether an entry carries it, its text, and
// the grade that a number of signals gives. The passes that apply them over a table live apart.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/results/AnalysisResult.h"

inline constexpr std::size_t kMinAmountsForOutliers = 8;
inline constexpr double kOutlierPercentile = 0.99;
inline constexpr std::size_t kMinPostersForRarity = 50;

// In the order the tests add them to a row.
enum Signal : std::uint8_t {
    roundAmount = 1 << 0,
    justBelowLimit = 1 << 1,
    weekendPosting = 1 << 2,
    sensitiveWording = 1 << 3,
    duplicateEntry = 1 << 4,
    largeAmount = 1 << 5,
    rarePoster = 1 << 6,
};

bool isRoundAmount(double magnitude);
bool isJustBelowLimit(double magnitude, double limit);
bool isWeekendPosting(std::chrono::year_month_day date);
// A whole-word match of a sensitive word in lower-cased text.
bool hasSensitiveWord(std::string_view lowerText);
bool isLargeAmount(double magnitude, double median, double percentile);
bool isRarePoster(std::size_t postings, std::size_t testedPostings);

int signalCount(std::uint8_t signals);
Severity gradeOf(int signalCount);
// The texts of a row's signals in the order the signals were added, `separator` between them.
void appendSignalTexts(std::string& out, std::string_view separator, std::uint8_t signals,
                       const std::string& limitText, std::string_view description, int duplicateOfRowNumber,
                       std::string_view poster);
