#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace QuarvelKit {

namespace {
constexpr std::u16string_view numberingPrefixPattern = u"(^[0-9]{1,}[.] #?)(.*)";
constexpr std::u16string_view colorCodePattern = u"^#?(([0-9a-fA-F]){6}|([0-9a-fA-F]){3})$";

// Compiled once; a compiled pattern hands out matchers to any thread.
std::unique_ptr<icu::RegexPattern> compile(std::u16string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())), 0, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

const icu::RegexPattern* numberingPrefix() {
    static const auto pattern = compile(numberingPrefixPattern);
    return pattern.get();
}

const icu::RegexPattern* colorCode() {
    static const auto pattern = compile(colorCodePattern);
    return pattern.get();
}

icu::UnicodeString withoutNumbering(const icu::UnicodeString& name) {
    if (!numberingPrefix()) {
        return name;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(numberingPrefix()->matcher(name, status));
    auto cleaned = U_SUCCESS(status) ? matcher->replaceAll(icu::UnicodeString(u"$2"), status) : name;
    return U_SUCCESS(status) ? cleaned : name;
}

// A failed match counts as no colour code: the name is kept rather than lost.
bool isColorCode(const icu::UnicodeString& name) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(colorCode()->matcher(name, status));
    return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
}

std::optional<std::string> cleanedName(const std::string& name) {
    auto cleaned = withoutNumbering(icu::UnicodeString::fromUTF8(name));
    if (isColorCode(cleaned)) {
        return std::nullopt;
    }
    std::string text;
    return cleaned.toUTF8String(text);
}
} // namespace

SharedSwatch SharedSwatch::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    SharedSwatch swatch;
    swatch.identifier = keys.decode<std::string>(CodingKeys::identifier);
    swatch.matchingOverrideIdentifier = swatch.identifier;
    auto name = keys.decode<std::string>(CodingKeys::name);
    if (!colorCode()) {
        keys.failDataCorrupted(CodingKeys::name, "Compiling the colour-code pattern failed");
    }
    swatch.name = cleanedName(name);
    swatch.color = keys.decode<Color>(CodingKeys::color);
    return swatch;
}

} // namespace QuarvelKit
