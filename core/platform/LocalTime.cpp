/*
 * Gives today's local date and the local offset from UTC, both worked out from the C library's
 * broken-down local time.
 */
#include "core/platform/LocalTime.h"

#include <ctime>

namespace {

std::tm localFields(std::time_t time) {
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order.
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    return local;
}

std::chrono::year_month_day dateOf(const std::tm& fields) {
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 mean January 2024.
    return std::chrono::year_month_day{std::chrono::year(fields.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(fields.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(fields.tm_mday))};
}

}  // namespace

std::chrono::year_month_day localToday() { return dateOf(localFields(std::time(nullptr))); }

// The local fields read as if they were UTC, less the real instant: portable where tm_gmtoff is not.
std::chrono::minutes localUtcOffset(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    const std::tm local = localFields(seconds);
    // The date must take part as well as the clock: at 23:30 UTC in a zone two hours ahead, the
    // local fields say 01:30 of the next day, and the difference is 120 minutes. West of UTC it is
    // negative.
    const auto asIfUtc = std::chrono::sys_days(dateOf(local)) + std::chrono::hours(local.tm_hour) +
                         std::chrono::minutes(local.tm_min) + std::chrono::seconds(local.tm_sec);
    const auto instant = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    return std::chrono::duration_cast<std::chrono::minutes>(asIfUtc - instant);
}
