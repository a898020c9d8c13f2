/*
 * Fills a map from canonical identifier text to swatch in the constructors and answers lookups
 * from it. Stored keys and queried identifiers go through the same canonicalText, so plain string
 * equality in the map amounts to canonical equality.
 */
#include "QuarvelKit/Converter/SwatchReferences.hpp"

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"

namespace QuarvelKit {

SwatchReferences::SwatchReferences(std::span<const SharedSwatch> swatches) {
    for (const auto& swatch : swatches) {
        add(swatch);
    }
}

SwatchReferences::SwatchReferences(const Document& document) {
    for (const auto& swatch : document.swatches) {
        add(swatch);
    }
    for (const auto& foreignSwatch : document.foreignSwatches) {
        add(foreignSwatch.sharedSwatch);
    }
}

const SharedSwatch* SwatchReferences::swatch(std::string_view matchingOverrideIdentifier) const {
    auto found = swatches_.find(canonicalText(matchingOverrideIdentifier));
    return found == swatches_.end() ? nullptr : found->second;
}

void SwatchReferences::add(const SharedSwatch& swatch) {
    if (swatch.matchingOverrideIdentifier) {
        // An existing key is left alone, so among duplicates the swatch added first wins.
        swatches_.try_emplace(canonicalText(*swatch.matchingOverrideIdentifier), &swatch);
    }
}

} // namespace QuarvelKit
