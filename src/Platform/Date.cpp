#include "Platform/Date.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace platform {

Date Date::now() {
    auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return Date::since1970(since1970);
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long year = static_cast<long long>(yearOfEra) + era * 400;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return {year + (month <= 2), month, day};
}

bool isLeapYear(long long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(long long year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

constexpr long long secondsPerDay = 86400;
constexpr auto referenceDateSince1970 = static_cast<long long>(Date::referenceDateSince1970);

// Whole seconds since the reference date of midnight GMT on a day.
long long secondsSinceReferenceDate(long long year, unsigned month, unsigned day) {
    return daysFromCivil(year, month, day) * secondsPerDay - referenceDateSince1970;
}

// The dates that four digits of year can hold: from 0001-01-01 up to, not including, 10000-01-01.
const long long earliestWritable = secondsSinceReferenceDate(1, 1, 1);
const long long endOfWritable = secondsSinceReferenceDate(10000, 1, 1);

// The date a text of whole seconds and milliseconds stands for. Reading and writing both go through this one
// sum, so the milliseconds a text was read with are found again in the value.
double dateValue(long long wholeSeconds, int milliseconds) {
    return static_cast<double>(wholeSeconds) + milliseconds / 1000.0;
}

long long floorDivide(long long value, long long divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

bool readDigits(std::string_view text, std::size_t position, std::size_t count, int& value) {
    if (position + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t index = position; index < position + count; ++index) {
        if (text[index] < '0' || text[index] > '9') {
            return false;
        }
        value = value * 10 + (text[index] - '0');
    }
    return true;
}

bool expect(std::string_view text, std::size_t position, char character) {
    return position < text.size() && text[position] == character;
}

// The offset from GMT of "Z" or "+hh:mm"/"-hh:mm", in seconds; an offset of a day or more is none.
std::optional<int> readOffset(std::string_view zone) {
    if (zone == "Z") {
        return 0;
    }
    int hours = 0, minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !readDigits(zone, 1, 2, hours) ||
        !expect(zone, 3, ':') || !readDigits(zone, 4, 2, minutes) || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return (hours * 3600 + minutes * 60) * (zone[0] == '-' ? -1 : 1);
}

} // namespace

std::optional<std::string> formatISO8601(Date date) {
    // A value that a conversion between epochs left a hair (less than a microsecond) below a millisecond counts
    // as that millisecond; any further below is rounded down.
    double seconds = date.timeIntervalSinceReferenceDate() + 1e-6;
    // Also refuses NaN, before any conversion to an integer.
    if (!(seconds >= static_cast<double>(earliestWritable) && seconds < static_cast<double>(endOfWritable))) {
        return std::nullopt;
    }
    double whole = std::floor(seconds);
    auto wholeSeconds = static_cast<long long>(whole);
    // The largest count of milliseconds whose text reads as a value not above this one.
    int milliseconds = std::clamp(static_cast<int>((seconds - whole) * 1000.0), 0, 999);
    while (milliseconds < 999 && dateValue(wholeSeconds, milliseconds + 1) <= seconds) {
        ++milliseconds;
    }
    while (milliseconds > 0 && dateValue(wholeSeconds, milliseconds) > seconds) {
        --milliseconds;
    }
    long long since1970 = wholeSeconds + referenceDateSince1970;
    long long days = floorDivide(since1970, secondsPerDay);
    long long secondOfDay = since1970 - days * secondsPerDay;
    auto civil = civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03dZ", civil.year, civil.month,
                  civil.day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, milliseconds);
    return std::string(buffer);
}

std::optional<Date> parseISO8601(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!readDigits(text, 0, 4, year) || !expect(text, 4, '-') || !readDigits(text, 5, 2, month) ||
        !expect(text, 7, '-') || !readDigits(text, 8, 2, day) || !expect(text, 10, 'T') ||
        !readDigits(text, 11, 2, hour) || !expect(text, 13, ':') || !readDigits(text, 14, 2, minute) ||
        !expect(text, 16, ':') || !readDigits(text, 17, 2, second) || !expect(text, 19, '.') ||
        !readDigits(text, 20, 3, millisecond)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    auto offset = readOffset(text.substr(23));
    if (!offset) {
        return std::nullopt;
    }
    long long wholeSeconds = secondsSinceReferenceDate(year, month, day) + hour * 3600 + minute * 60 + second - *offset;
    if (wholeSeconds < earliestWritable || wholeSeconds >= endOfWritable) {
        return std::nullopt;
    }
    return Date::sinceReferenceDate(dateValue(wholeSeconds, millisecond));
}

} // namespace platform
