/*
 * Compares two UTF-8 texts by the cheap tests first, identical bytes and then plain ASCII, and
 * decomposes both to NFD with ICU only when neither settles the answer.
 */
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <new>

namespace QuarvelKit {

namespace {
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char character) { return (character & 0x80) == 0; });
}

icu::UnicodeString decomposed(std::string_view text, const icu::Normalizer2& normalizer) {
    UErrorCode status = U_ZERO_ERROR;
    auto result = normalizer.normalize(icu::UnicodeString::fromUTF8(text), status);
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    // Any failure but lack of memory falls back to the undecomposed text.
    return U_SUCCESS(status) ? result : icu::UnicodeString::fromUTF8(text);
}
} // namespace

bool isCanonicallyEqual(std::string_view first, std::string_view second) {
    if (first == second) {
        return true;
    }
    // Both sides must be ASCII to rule equality out: the Kelvin sign U+212A, for one, decomposes
    // to a plain "K".
    if (isAscii(first) && isAscii(second)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return false;
    }
    return decomposed(first, *normalizer) == decomposed(second, *normalizer);
}

} // namespace QuarvelKit
