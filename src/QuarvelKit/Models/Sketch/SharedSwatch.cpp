#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"

#include "Platform/Text.hpp"

namespace QuarvelKit {

namespace {

bool isDigit(char character) { return character >= '0' && character <= '9'; }

bool isHexDigit(char character) {
    return isDigit(character) || (character >= 'a' && character <= 'f') || (character >= 'A' && character <= 'F');
}

// The name without a leading numbering: digits, a full stop and a space, then "#" where one follows.
std::string_view withoutNumbering(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && isDigit(name[digits])) {
        ++digits;
    }
    if (digits == 0 || name.substr(digits, 2) != ". ") {
        return name;
    }
    auto start = digits + 2;
    return name.substr(start < name.size() && name[start] == '#' ? start + 1 : start);
}

// A colour code: "#" or not, then three or six hexadecimal digits, then the end, or a line end that ends the name
// (a carriage return and a line feed count as one).
bool isColorCode(std::string_view name) {
    if (name.starts_with('#')) {
        name.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < name.size() && isHexDigit(name[digits])) {
        ++digits;
    }
    if (digits != 3 && digits != 6) {
        return false;
    }
    auto rest = name.substr(digits);
    return rest.empty() || rest == "\r\n" || platform::text::lineEndSize(rest, 0) == rest.size();
}

std::optional<std::string> cleanedName(std::string_view name) {
    auto cleaned = withoutNumbering(name);
    if (isColorCode(cleaned)) {
        return std::nullopt;
    }
    return std::string(cleaned);
}
} // namespace

SharedSwatch SharedSwatch::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    SharedSwatch swatch;
    swatch.identifier = keys.decode<std::string>(CodingKeys::identifier);
    swatch.matchingOverrideIdentifier = swatch.identifier;
    swatch.name = cleanedName(keys.decoder(CodingKeys::name).decodeStringView());
    swatch.color = keys.decode<Color>(CodingKeys::color);
    return swatch;
}

} // namespace QuarvelKit
