#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace QuarvelKit {

namespace {

// Compiled once: a pattern is immutable and hands out independent matchers.
const icu::RegexPattern* bracketedIdentifierPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(u"\\[(.*?)\\]"), 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

} // namespace

std::string styleIdentifier(std::string_view text) {
    auto pattern = bracketedIdentifierPattern();
    // Without a "[" there can be no match, and most identifiers have none.
    if (pattern == nullptr || text.find('[') == std::string_view::npos) {
        return std::string(text);
    }
    auto subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) {
        return std::string(text);
    }
    auto capture = matcher->group(1, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string identifier;
    return capture.toUTF8String(identifier);
}

} // namespace QuarvelKit
