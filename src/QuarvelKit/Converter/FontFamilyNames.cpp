/*
 * Rewrites font names using family names indexed by canonical PostScript name at construction. A
 * lookup tries the finished names first, then keeps what follows the last separator and puts the
 * family name before it. Names without a result are not stored, so they are worked out again on
 * each call.
 */
#include "QuarvelKit/Converter/FontFamilyNames.hpp"

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

std::string withoutBlanks(std::string text) {
    // Only the space character is removed; tabs and other white space stay.
    std::erase(text, ' ');
    return text;
}

} // namespace

FontFamilyNames::FontFamilyNames(std::span<const FontReference> fontReferences) {
    for (const auto& reference : fontReferences) {
        for (const auto& postscriptName : reference.postscriptNames) {
            // An entry already present is left alone, which is what makes the first reference win.
            familyNames_.try_emplace(canonicalText(postscriptName), reference.familyName);
        }
    }
}

std::optional<platform::SharedText> FontFamilyNames::adjustedFontName(const ModelKit::TextStyle& textStyle) const {
    return adjustedFontName(textStyle.fontName());
}

std::optional<platform::SharedText> FontFamilyNames::adjustedFontName(const std::string& fontName) const {
    if (auto given = adjustedFontNames_.find(fontName); given != adjustedFontNames_.end()) {
        return given->second;
    }
    auto adjusted = freshlyAdjustedFontName(fontName);
    if (!adjusted) {
        return std::nullopt;
    }
    // The key is the name exactly as given, not its canonical form, because the weight part is
    // copied from that spelling.
    return adjustedFontNames_.try_emplace(fontName, std::move(*adjusted)).first->second;
}

std::optional<std::string> FontFamilyNames::freshlyAdjustedFontName(const std::string& fontName) const {
    auto separator = fontName.rfind(Quarvel::fontWeightSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    auto familyName = familyNames_.find(canonicalText(fontName));
    if (familyName == familyNames_.end()) {
        return std::nullopt;
    }
    return withoutBlanks(familyName->second) + std::string(Quarvel::fontWeightSeparator) +
           fontName.substr(separator + Quarvel::fontWeightSeparator.size());
}

bool FontFamilyNames::adjustFontName(ModelKit::TextStyle& textStyle) const {
    auto fontName = adjustedFontName(textStyle);
    // An equal name counts as no change, so the style is left untouched.
    if (!fontName || *fontName == textStyle.fontName()) {
        return false;
    }
    textStyle.setFontName(std::move(*fontName));
    return true;
}

} // namespace QuarvelKit
