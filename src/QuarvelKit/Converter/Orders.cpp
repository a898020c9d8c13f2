/*
 * Defines the sort orders for names and component identifiers, and a search for a layer's
 * position. Names compare through a Unicode collator kept per thread. Component identifiers and
 * names are instead sorted by folded text with the exact text as tie-break, either directly on the
 * bytes when the whole set is ASCII or through folded UTF-16 keys when it is not. Both of these
 * ways must rank ASCII texts alike, or one accented name in a set would reshuffle the others.
 */
#include "QuarvelKit/Converter/Orders.hpp"

#include "Platform/FatalError.hpp"
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <compare>
#include <new>
#include <utility>

namespace QuarvelKit {

namespace {

std::weak_ordering ordering(int comparison) {
    if (comparison < 0) {
        return std::weak_ordering::less;
    }
    return comparison > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

// The piece only points at the text's bytes, so the text must outlive it.
icu::StringPiece stringPiece(std::string_view text) {
    return {text.data(), static_cast<int32_t>(text.size())};
}

// Secondary strength tells accents apart but not case or width; numeric collation compares digit runs by value.
// The root locale keeps the order independent of the machine's settings.
std::unique_ptr<icu::Collator> makeStandardCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    // The collator may be configured only after it was created successfully. `setAttribute`
    // reports into the same status, so the single check below covers both steps.
    if (U_SUCCESS(status)) {
        collator->setStrength(icu::Collator::SECONDARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
    if (U_FAILURE(status)) {
        platform::fatalError("The root collator of the Unicode library is unavailable.");
    }
    return collator;
}

// Collators are costly to open and not meant for sharing between threads while they compare.
const icu::Collator& standardCollator() {
    // Each thread opens its collator at its first comparison and keeps it until the thread ends.
    thread_local const std::unique_ptr<icu::Collator> collator = makeStandardCollator();
    return *collator;
}

// The normalizer belongs to the Unicode library and must not be deleted, which is why it is handed
// out as a reference.
const icu::Normalizer2& decomposition() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        platform::fatalError("The canonical decomposition of the Unicode library is unavailable.");
    }
    return *normalizer;
}

bool isAscii(std::string_view text) {
    // The cast matters where `char` is signed: a byte from 0x80 up would be negative there and
    // pass the test. An empty text counts as ASCII.
    return std::ranges::all_of(text, [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

// ASCII has no diacritics and decomposes to itself: folding it lowers its capitals and nothing else.
icu::UnicodeString foldedAscii(std::string_view text) {
    icu::UnicodeString folded;
    auto length = static_cast<int32_t>(text.size());
    char16_t* units = folded.getBuffer(length);
    for (int32_t index = 0; index < length; ++index) {
        char character = text[static_cast<std::size_t>(index)];
        units[index] = static_cast<char16_t>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
    }
    // Until the buffer is released with its length, the string does not know about the units
    // written into it.
    folded.releaseBuffer(length);
    return folded;
}

// Case-folded and decomposed, with the combining marks that carry diacritics left out. The marks are removed in
// place, moving what is kept down over them.
icu::UnicodeString foldedText(std::string_view text) {
    if (isAscii(text)) {
        return foldedAscii(text);
    }
    auto unicode = icu::UnicodeString::fromUTF8(stringPiece(text));
    // Folding comes first and decomposition second: "É" becomes "é", then "e" followed by U+0301,
    // and the loop below drops the mark and leaves "e".
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    auto folded = decomposition().normalize(unicode, status);
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    int32_t length = folded.length();
    char16_t* units = folded.getBuffer(length);
    // `kept` never runs ahead of `start`, so writing into the buffer being read overwrites no unit
    // that is still to be read.
    int32_t kept = 0;
    for (int32_t index = 0; index < length;) {
        int32_t start = index;
        UChar32 character = 0;
        // Moves `index` on by one unit, or by two for a surrogate pair, so that a character
        // outside the basic plane is judged and copied as a whole.
        U16_NEXT(units, index, length, character);
        if (u_charType(character) != U_NON_SPACING_MARK) {
            while (start < index) {
                units[kept++] = units[start++];
            }
        }
    }
    // Cuts the string to the units kept; what lies behind them is left over from the move.
    folded.releaseBuffer(kept);
    return folded;
}

char loweredAscii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// The order of the folded texts of two ASCII texts, told character by character without folding copies of them.
std::weak_ordering foldedAsciiOrder(std::string_view first, std::string_view second) {
    // A text that is a prefix of the other comes first, so "Icon" stands before "icons".
    // Equivalent means equal but for case, and the caller has to break the tie.
    return std::lexicographical_compare_three_way(
        first.begin(), first.end(), second.begin(), second.end(),
        [](char one, char other) -> std::weak_ordering { return loweredAscii(one) <=> loweredAscii(other); });
}

template <class Text, class TextOf>
std::vector<Text> caseInsensitiveAsciiOrder(const std::set<Text>& texts, TextOf textOf) {
    // Pointers are sorted in place of the texts, which stay where they are in the set; each text
    // is copied once, at the end.
    std::vector<const Text*> sorted;
    sorted.reserve(texts.size());
    for (const auto& text : texts) {
        sorted.push_back(&text);
    }
    std::ranges::sort(sorted, [&](const Text* first, const Text* second) {
        if (auto order = foldedAsciiOrder(textOf(*first), textOf(*second)); order != 0) {
            return order < 0;
        }
        // Settles texts that differ only in case by their bytes: "Button" (B is 66) comes before
        // "button" (b is 98). No two texts in a set should tie here, so the unstable sort still
        // gives one definite order.
        return textOf(*first) < textOf(*second);
    });
    std::vector<Text> ordered;
    ordered.reserve(sorted.size());
    for (const auto* text : sorted) {
        ordered.push_back(*text);
    }
    return ordered;
}

// Texts that are all ASCII, as identifiers and names almost always are, are ordered without making folded keys.
template <class Text, class TextOf>
std::vector<Text> caseAndDiacriticInsensitiveOrder(const std::set<Text>& texts, TextOf textOf) {
    // A single text beyond ASCII sends the whole set through folded keys.
    if (std::ranges::all_of(texts, [&](const Text& text) { return isAscii(textOf(text)); })) {
        return caseInsensitiveAsciiOrder(texts, textOf);
    }
    std::vector<std::pair<icu::UnicodeString, const Text*>> keyed;
    keyed.reserve(texts.size());
    for (const auto& text : texts) {
        keyed.emplace_back(foldedText(textOf(text)), &text);
    }
    std::ranges::sort(keyed, [&](const auto& first, const auto& second) {
        if (auto comparison = first.first.compare(second.first); comparison != 0) {
            return comparison < 0;
        }
        // "Éclair" and "eclair" share the key "eclair"; by their bytes "eclair" (0x65) precedes
        // "Éclair" (0xC3).
        return textOf(*first.second) < textOf(*second.second);
    });
    std::vector<Text> ordered;
    ordered.reserve(keyed.size());
    for (const auto& [key, text] : keyed) {
        ordered.push_back(*text);
    }
    return ordered;
}

} // namespace

// Equivalent does not mean identical: "Icon" and "icon" compare as equivalent, so a sort by this
// comparison needs to be stable or to have a tie rule of its own.
std::weak_ordering localizedStandardCompare(std::string_view first, std::string_view second) {
    UErrorCode status = U_ZERO_ERROR;
    auto comparison = standardCollator().compareUTF8(stringPiece(first), stringPiece(second), status);
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    return ordering(comparison);
}

std::vector<ModelKit::Identifier> componentIdentifierOrder(const std::set<ModelKit::Identifier>& identifiers) {
    return caseAndDiacriticInsensitiveOrder(
        identifiers,
        [](const ModelKit::Identifier& identifier) { return identifier.rawValue(); });
}

std::vector<std::string> componentNameOrder(const std::set<std::string>& names) {
    return caseAndDiacriticInsensitiveOrder(names, [](const std::string& name) { return std::string_view(name); });
}

// Scans from the front, in time proportional to the number of layers, and gives no value when none
// matches.
std::optional<std::size_t> layerPosition(std::string_view identifier,
                                         std::span<const std::shared_ptr<const Layer>> layers) {
    auto found = std::ranges::find_if(layers, [&](const std::shared_ptr<const Layer>& layer) {
        return isCanonicallyEqual(layer->identifier.rawValue(), identifier);
    });
    if (found == layers.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - layers.begin());
}

} // namespace QuarvelKit
