/*
 * Lower-cases text by way of ICU's UTF-16 strings, so malformed UTF-8 comes back as U+FFFD.
 */
#include "Platform/Text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform::text {

std::string lowercased(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Without the root locale, a Turkish default would turn "I" into a dotless "ı".
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace platform::text
