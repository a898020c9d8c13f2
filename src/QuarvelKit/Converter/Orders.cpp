#include "QuarvelKit/Converter/Orders.hpp"

#include "Platform/FatalError.hpp"
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <utility>

namespace QuarvelKit {

namespace {

std::weak_ordering ordering(int comparison) {
    if (comparison < 0) {
        return std::weak_ordering::less;
    }
    return comparison > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

icu::StringPiece stringPiece(std::string_view text) {
    return {text.data(), static_cast<int32_t>(text.size())};
}

// Secondary strength tells accents apart but not case or width; numeric collation compares digit runs by value.
// The root locale keeps the order independent of the machine's settings.
std::unique_ptr<icu::Collator> makeStandardCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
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
    thread_local const std::unique_ptr<icu::Collator> collator = makeStandardCollator();
    return *collator;
}

const icu::Normalizer2& decomposition() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        platform::fatalError("The canonical decomposition of the Unicode library is unavailable.");
    }
    return *normalizer;
}

// Case-folded and decomposed, with the combining marks that carry diacritics left out.
icu::UnicodeString foldedText(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(stringPiece(text));
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    auto decomposed = decomposition().normalize(unicode, status);
    icu::UnicodeString folded;
    for (int32_t index = 0; index < decomposed.length();) {
        UChar32 character = decomposed.char32At(index);
        if (u_charType(character) != U_NON_SPACING_MARK) {
            folded.append(character);
        }
        index += U16_LENGTH(character);
    }
    return folded;
}

template <class Text, class TextOf>
std::vector<Text> caseAndDiacriticInsensitiveOrder(const std::set<Text>& texts, TextOf textOf) {
    std::vector<std::pair<icu::UnicodeString, const Text*>> keyed;
    keyed.reserve(texts.size());
    for (const auto& text : texts) {
        keyed.emplace_back(foldedText(textOf(text)), &text);
    }
    std::ranges::sort(keyed, [&](const auto& first, const auto& second) {
        if (auto comparison = first.first.compare(second.first); comparison != 0) {
            return comparison < 0;
        }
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

std::weak_ordering localizedStandardCompare(std::string_view first, std::string_view second) {
    UErrorCode status = U_ZERO_ERROR;
    auto comparison = standardCollator().compareUTF8(stringPiece(first), stringPiece(second), status);
    return ordering(comparison);
}

std::vector<ModelKit::Identifier> componentIdentifierOrder(const std::set<ModelKit::Identifier>& identifiers) {
    return caseAndDiacriticInsensitiveOrder(
        identifiers,
        [](const ModelKit::Identifier& identifier) -> const std::string& { return identifier.rawValue(); });
}

std::vector<std::string> componentNameOrder(const std::set<std::string>& names) {
    return caseAndDiacriticInsensitiveOrder(names, [](const std::string& name) -> const std::string& { return name; });
}

std::optional<std::size_t> layerPosition(std::string_view identifier,
                                         std::span<const std::shared_ptr<const Layer>> layers) {
    auto found = std::ranges::find_if(layers, [&](const std::shared_ptr<const Layer>& layer) {
        return isCanonicallyEqual(layer->identifier, identifier);
    });
    if (found == layers.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - layers.begin());
}

} // namespace QuarvelKit
