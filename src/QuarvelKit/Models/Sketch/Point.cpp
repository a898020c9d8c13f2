/*
 * Reads points from a JSON object or from text. The text form is scanned by two calls that share
 * one position, so x has to be read before y: in "{10, -4}" the first call skips the brace and
 * stops after 10, and the second goes on to -4.
 */
#include "QuarvelKit/Models/Sketch/Point.hpp"

#include <cstdlib>
#include <string>

namespace QuarvelKit {

Point Point::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<double>(CodingKeys::x), keys.decode<double>(CodingKeys::y)};
}

namespace {
// A sign or full stop counts only before a digit or another full stop, so "-.5" starts a number
// and a lone "-" does not.
bool startsNumber(std::string_view text, std::size_t position) {
    char character = text[position];
    if (character >= '0' && character <= '9') {
        return true;
    }
    bool sign = character == '-' || character == '+' || character == '.';
    return sign && position + 1 < text.size() && ((text[position + 1] >= '0' && text[position + 1] <= '9') ||
                                                   text[position + 1] == '.');
}

// Reads the next number at or after position; moves position past it.
double nextNumber(const std::string& text, std::size_t& position) {
    while (position < text.size() && !startsNumber(text, position)) {
        ++position;
    }
    if (position >= text.size()) {
        return 0;
    }
    char* end = nullptr;
    double number = std::strtod(text.c_str() + position, &end);
    std::size_t consumed = static_cast<std::size_t>(end - (text.c_str() + position));
    // Moves at least one character on, even where strtod took none.
    position += consumed == 0 ? 1 : consumed;
    return number;
}
} // namespace

platform::Point pointFromString(std::string_view text) {
    // strtod needs a terminated string, which a string_view does not promise.
    std::string copy(text);
    std::size_t position = 0;
    double x = nextNumber(copy, position);
    double y = nextNumber(copy, position);
    return {x, y};
}

} // namespace QuarvelKit
