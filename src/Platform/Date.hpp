#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A point in time, as seconds since the reference date, 1 January 2001 00:00:00 GMT.
class Date {
public:
    static constexpr double referenceDateSince1970 = 978307200.0;

    constexpr Date() = default;
    static constexpr Date sinceReferenceDate(double seconds) { return Date(seconds); }
    static constexpr Date since1970(double seconds) { return Date(seconds - referenceDateSince1970); }
    static Date now();

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + referenceDateSince1970; }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0;
};

// The text form "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ" in GMT: always written with "Z", the milliseconds rounded down,
// and nothing for a date outside the years 0001 to 9999, which four digits of year cannot hold. Read with exactly
// three digits of milliseconds and a "Z" or a "+hh:mm"/"-hh:mm" offset of less than a day; a day the month does
// not have, an hour of 24, a second of 60, or a date the form cannot write is no date. A date read from the text
// form is written back as the same text (in GMT).
std::optional<std::string> formatISO8601(Date date);
std::optional<Date> parseISO8601(std::string_view text);

} // namespace platform
