/*
 * Builds the document's list of colours and its list of candidate text styles. Both resolve swatch
 * references through a SwatchReferences made for the call, and an option decides whether library
 * content comes from the library documents or from the copies in the document. What a list keeps
 * is charged to an OutputBudget of its own, so the two limits are separate. Text styles take a
 * second pass over the finished list, because a font name's adjustment depends on how many
 * candidates follow it.
 */
#include "QuarvelKit/Quarvel.hpp"

#include "QuarvelKit/Converter/ColorCandidates.hpp"
#include "QuarvelKit/Converter/DistinctColors.hpp"
#include "QuarvelKit/Converter/FontFamilyNames.hpp"
#include "QuarvelKit/Converter/LibrarySources.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"
#include "QuarvelKit/Converter/RepeatedFontNameAdjustment.hpp"
#include "QuarvelKit/Converter/SwatchIdentities.hpp"
#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Extensions/ModelKit/CandidateTextStyleFromSketch.hpp"

#include <set>

namespace QuarvelKit {

namespace {

// The styles are read where they are stored; only a colour that stands for a swatch needs a changed copy.
ModelKit::Barrel::CandidateTextStyle candidateTextStyle(const SharedTextStyle& sharedTextStyle,
                                                        const SwatchReferences& swatches, QuarvelOptions options,
                                                        const FontProvider& fontProvider) {
    const auto& color = sharedTextStyle.textStyle.color;
    if (!color || !color->sourceIdentifier) {
        return makeCandidateTextStyle(sharedTextStyle, options, fontProvider);
    }
    auto withSwatchIdentity = sharedTextStyle;
    withSwatchIdentity.textStyle.color = colorWithSwatchIdentity(*color, swatches);
    return makeCandidateTextStyle(withSwatchIdentity, options, fontProvider);
}

// Every candidate's font name is adjusted again each time a later candidate joins the list, so the one that joined
// k-th from the end is adjusted k times: where font names collide, an adjusted name can itself be adjusted.
void adjustFontNames(std::vector<ModelKit::Barrel::CandidateTextStyle>& candidates,
                     const FontFamilyNames& fontFamilyNames, OutputBudget& budget) {
    RepeatedFontNameAdjustment adjustment(fontFamilyNames);
    // With three candidates the counts are 3, 2 and 1. Every name and count is announced here
    // before the first result is asked for; the second loop asks with the same pairs, since a
    // candidate's name changes only after its own look-up.
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        adjustment.prepare(candidates[index].textStyle->fontName(), candidates.size() - index);
    }
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        auto& candidate = candidates[index];
        const auto& fontName = adjustment.adjusted(candidate.textStyle->fontName(), candidates.size() - index);
        if (fontName != candidate.textStyle->fontName()) {
            // The candidate was charged under its old name, so that charge is taken back before
            // the name changes. Refunding afterwards would return the size of the new name and let
            // the total drift.
            budget.refund(candidate);
            candidate.textStyle->setFontName(fontName);
            budget.charge(candidate);
        }
    }
}

} // namespace

std::vector<std::shared_ptr<ModelKit::Color>> Quarvel::colors(std::size_t outputBytes) const {
    const Document& document = defaultSource_->document();
    SwatchReferences swatches(document);
    OutputBudget budget(outputBytes);
    DistinctColors colors(budget);
    // The sink refers to the local list, so it must not outlive this call. Colours reach the list
    // in the order of the calls below: own swatches, foreign swatches, own styles, then library or
    // foreign styles.
    ColorSink add = [&colors](std::shared_ptr<ModelKit::Color> color) { colors.add(std::move(color)); };
    addColorsFromSwatches(document.swatches, options_, add);
    addColorsFromForeignSwatches(document.foreignSwatches, options_, add);
    addCandidateColorsFromStyles(document.styles, swatches, options_, add);
    if (options_.contains(Options::exportColorsAndTextStylesFromLibraryPaths)) {
        addLibraryColors(foreignLibrarySources(document, libraryPaths_), swatches, options_, add);
    } else {
        addCandidateColorsFromForeignStyles(document.foreignStyles, swatches, options_, add);
    }
    return colors.colors();
}

std::vector<ModelKit::Barrel::CandidateTextStyle> Quarvel::textStyles(std::size_t outputBytes) const {
    const Document& document = defaultSource_->document();
    // Owns the styles read from the library documents, because the list below holds bare pointers.
    // It is complete before the first address is taken; adding to it later could move its elements
    // and leave those pointers dangling.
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
    // The document's own styles go last. Since the first style with a given source identifier is
    // kept, a library style wins over an own style with the same one.
    for (const auto& sharedTextStyle : document.textStyles) {
        sharedTextStyles.push_back(&sharedTextStyle);
    }
    SwatchReferences swatches(document);
    OutputBudget budget(outputBytes);
    std::vector<ModelKit::Barrel::CandidateTextStyle> candidates;
    std::set<std::optional<ModelKit::Identifier>> sourceIdentifiers;
    for (const auto* sharedTextStyle : sharedTextStyles) {
        auto candidate = candidateTextStyle(*sharedTextStyle, swatches, options_, *fontProvider_);
        // A repeated identifier is dropped before anything is charged for it. Candidates without
        // an identifier would all share the empty key, so just the first of them would stay.
        if (sourceIdentifiers.insert(candidate.sourceIdentifier).second) {
            budget.charge(candidate);
            candidates.push_back(std::move(candidate));
        }
    }
    // Must wait until duplicates are gone, as the repeat counts go by place in the final list.
    adjustFontNames(candidates, FontFamilyNames(document.fontReferences), budget);
    return candidates;
}

} // namespace QuarvelKit
