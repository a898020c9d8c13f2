/*
 * Reads and writes a date either as a number of seconds or as ISO 8601 text, as the context's date
 * strategy selects.
 */
#include "Platform/Json/Coding.hpp"

#include <charconv>

namespace platform::json {

Date decodeDate(const Decoder& decoder) {
    if (decoder.context().dateStrategy == DateStrategy::secondsSinceReferenceDate) {
        return Date::sinceReferenceDate(decoder.decodeDouble());
    }
    auto date = parseISO8601(decoder.decodeStringView());
    // failDataCorrupted does not return, so the dereference below is reached only with a parsed
    // date.
    if (!date) {
        decoder.failDataCorrupted("Date string does not match format expected by formatter.");
    }
    return *date;
}

void encodeDate(Encoder& encoder, Date date) {
    if (encoder.context().dateStrategy == DateStrategy::secondsSinceReferenceDate) {
        encoder.encodeDouble(date.timeIntervalSinceReferenceDate());
        return;
    }
    auto text = formatISO8601(date);
    // A date without a text form is reported by its seconds. to_chars writes no terminating null,
    // so the string is cut at written.ptr.
    if (!text) {
        char seconds[32];
        auto written = std::to_chars(seconds, seconds + sizeof seconds, date.timeIntervalSinceReferenceDate());
        encoder.failInvalidValue("Date " + std::string(seconds, written.ptr) +
                                 " (seconds since 2001-01-01) lies outside the years 0001 to 9999 that the date "
                                 "format can write.");
    }
    encoder.encodeString(*text);
}

} // namespace platform::json
