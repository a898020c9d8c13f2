#include "Platform/Date.hpp"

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

} // namespace

std::string formatISO8601(Date date) {
    // Milliseconds, rounded down as the platform's formatter does.
    auto milliseconds = static_cast<long long>(std::floor(date.timeIntervalSince1970() * 1000.0 + 1e-7));
    long long days = milliseconds >= 0 ? milliseconds / 86400000 : -((-milliseconds + 86399999) / 86400000);
    long long remainder = milliseconds - days * 86400000;
    auto civil = civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", civil.year, civil.month,
                  civil.day, remainder / 3600000, remainder / 60000 % 60, remainder / 1000 % 60, remainder % 1000);
    return buffer;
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
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    std::string_view zone = text.substr(23);
    if (zone == "Z") {
        offsetSeconds = 0;
    } else {
        int offsetHours = 0, offsetMinutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !readDigits(zone, 1, 2, offsetHours) ||
            !expect(zone, 3, ':') || !readDigits(zone, 4, 2, offsetMinutes)) {
            return std::nullopt;
        }
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    double since1970 = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 +
                       minute * 60.0 + second + millisecond / 1000.0 - offsetSeconds;
    return Date::since1970(since1970);
}

} // namespace platform
