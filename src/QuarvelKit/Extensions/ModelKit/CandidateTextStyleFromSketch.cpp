/*
 * Packs a shared text style into a styleguide candidate, with the program-wide fallback name for
 * an empty one. Only the empty text triggers the fallback: a name of blanks stays as it is.
 */
#include "QuarvelKit/Extensions/ModelKit/CandidateTextStyleFromSketch.hpp"

#include "QuarvelKit/Extensions/ModelKit/TextStyleFromSketch.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <string>

namespace QuarvelKit {

ModelKit::Barrel::CandidateTextStyle makeCandidateTextStyle(const SharedTextStyle& sharedTextStyle,
                                                            QuarvelOptions options, const FontProvider& fontProvider) {
    std::string name = sharedTextStyle.name.empty() ? std::string(Quarvel::name) : sharedTextStyle.name;
    return {std::move(name), ModelKit::Identifier(sharedTextStyle.identifier),
            makeTextStyle(sharedTextStyle.textStyle, true, options, fontProvider)};
}

} // namespace QuarvelKit
