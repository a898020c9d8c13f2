/*
 * Turns UTF-8 text into its canonical decomposition (NFD), so that canonically equal strings
 * become equal byte for byte: a precomposed é (C3 A9) comes out as e and a combining accent (65 CC
 * 81).
 */
#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <new>

namespace QuarvelKit {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char character) { return (character & 0x80) == 0; });
}

} // namespace

std::string canonicalText(std::string_view text) {
    // ASCII is unchanged by NFD, which saves the round trip through UTF-16.
    if (isAscii(text)) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    auto decomposed = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
    // Running out of memory throws, while other failures fall back to the text as given.
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string result;
    decomposed.toUTF8String(result);
    return result;
}

} // namespace QuarvelKit
