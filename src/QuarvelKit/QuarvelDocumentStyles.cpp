#include "QuarvelKit/Quarvel.hpp"

#include "ModelKit/Design/ColorRepresenting.hpp"
#include "QuarvelKit/Converter/ColorCandidates.hpp"
#include "QuarvelKit/Converter/FontFamilyNames.hpp"
#include "QuarvelKit/Converter/LibrarySources.hpp"
#include "QuarvelKit/Converter/SwatchIdentities.hpp"
#include "QuarvelKit/Extensions/ModelKit/CandidateTextStyleFromSketch.hpp"

#include <algorithm>
#include <set>

namespace QuarvelKit {

namespace {

using Colors = std::vector<std::shared_ptr<ModelKit::Color>>;

void append(Colors& colors, Colors more) {
    colors.insert(colors.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Each colour once, at the place of its first occurrence, under the first name any occurrence has.
Colors withoutDuplicates(const Colors& colors) {
    Colors result;
    for (const auto& color : colors) {
        auto same = std::find_if(result.begin(), result.end(),
                                 [&](const auto& kept) { return ModelKit::isSame(*kept, *color); });
        if (same == result.end()) {
            result.push_back(color);
        } else if (color->name && !(*same)->name) {
            *same = color;
        }
    }
    return result;
}

// The styles are read where they are stored; only a colour that stands for a swatch needs a changed copy.
ModelKit::Barrel::CandidateTextStyle candidateTextStyle(const SharedTextStyle& sharedTextStyle,
                                                        const Document& document, QuarvelOptions options,
                                                        const FontProvider& fontProvider) {
    const auto& color = sharedTextStyle.textStyle.color;
    if (!color || !color->sourceIdentifier) {
        return makeCandidateTextStyle(sharedTextStyle, options, fontProvider);
    }
    auto withSwatchIdentity = sharedTextStyle;
    withSwatchIdentity.textStyle.color = colorWithSwatchIdentity(*color, document);
    return makeCandidateTextStyle(withSwatchIdentity, options, fontProvider);
}

// Every candidate's font name is adjusted again each time a later candidate joins the list, so the one that joined
// k-th from the end is adjusted k times: where font names collide, an adjusted name can itself be adjusted. Once an
// adjustment gives nothing new, the ones after it would not either.
void adjustFontNames(std::vector<ModelKit::Barrel::CandidateTextStyle>& candidates,
                     const FontFamilyNames& fontFamilyNames) {
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        auto& textStyle = *candidates[index].textStyle;
        for (std::size_t adjustment = index; adjustment < candidates.size(); ++adjustment) {
            if (!fontFamilyNames.adjustFontName(textStyle)) {
                break;
            }
        }
    }
}

} // namespace

std::vector<std::shared_ptr<ModelKit::Color>> Quarvel::colors() const {
    const Document& document = defaultSource_->document();
    auto swatches = document.allSwatches();
    Colors colors = colorsFromSwatches(document.swatches, options_);
    append(colors, colorsFromForeignSwatches(document.foreignSwatches, options_));
    append(colors, candidateColorsFromStyles(document.styles, swatches, options_));
    if (options_.contains(Options::exportColorsAndTextStylesFromLibraryPaths)) {
        append(colors, libraryColors(foreignLibrarySources(document, libraryPaths_), swatches, options_));
    } else {
        append(colors, candidateColorsFromForeignStyles(document.foreignStyles, swatches, options_));
    }
    return withoutDuplicates(colors);
}

std::vector<ModelKit::Barrel::CandidateTextStyle> Quarvel::textStyles() const {
    const Document& document = defaultSource_->document();
    std::vector<SharedTextStyle> readFromLibraries;
    std::vector<const SharedTextStyle*> sharedTextStyles;
    if (options_.contains(Options::exportColorsAndTextStylesFromLibraryPaths)) {
        readFromLibraries = libraryTextStyles(document, libraryPaths_);
        for (const auto& sharedTextStyle : readFromLibraries) {
            sharedTextStyles.push_back(&sharedTextStyle);
        }
    } else {
        for (const auto& foreign : document.foreignTextStyles) {
            sharedTextStyles.push_back(&foreign.sharedTextStyle);
        }
    }
    for (const auto& sharedTextStyle : document.textStyles) {
        sharedTextStyles.push_back(&sharedTextStyle);
    }
    std::vector<ModelKit::Barrel::CandidateTextStyle> candidates;
    std::set<std::optional<ModelKit::Identifier>> sourceIdentifiers;
    for (const auto* sharedTextStyle : sharedTextStyles) {
        auto candidate = candidateTextStyle(*sharedTextStyle, document, options_, *fontProvider_);
        if (sourceIdentifiers.insert(candidate.sourceIdentifier).second) {
            candidates.push_back(std::move(candidate));
        }
    }
    adjustFontNames(candidates, FontFamilyNames(document.fontReferences));
    return candidates;
}

} // namespace QuarvelKit
