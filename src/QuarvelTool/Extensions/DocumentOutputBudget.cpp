/*
 * Words the refusal of a document whose output passes its budget, choosing the advice by the part
 * of the output that weighs most.
 */
#include "QuarvelTool/Extensions/DocumentOutputBudget.hpp"

#include <algorithm>
#include <string>

namespace quarveltool {

namespace {

// What multiplies the largest part of the output, and what to do about it.
std::string explanation(const DocumentOutputBudget::Parts& parts) {
    // Parts of 40 for layers, 10 for page names, 90 for colours and 5 for text styles make 90 the
    // largest, so the advice is about swatches. On a tie the part tested first wins: layers, then
    // page names, then colours. Text styles have no test, being what remains, and parts that are
    // all zero give the advice on layers.
    auto largest = std::max({parts.layers, parts.pageNames, parts.colors, parts.textStyles});
    if (largest == parts.layers) {
        return "Each artboard is written with copies of the layers that overlap it, and each layer with the names of "
               "the symbol and styles it uses." +
               std::string(DocumentOutputBudget::layersHint);
    }
    if (largest == parts.pageNames) {
        return "Each screen and component is written with the name of its page.\n\n\u261D\uFE0F Shorten the names "
               "of the pages that hold many artboards, then try again.";
    }
    if (largest == parts.colors) {
        return "Each colour is written with the name of its swatch.\n\n\u261D\uFE0F Shorten the names of the "
               "swatches, then try again.";
    }
    return "Each text style is written with the names of its font and of its colour\u2019s swatch.\n\n\u261D\uFE0F "
           "Shorten the font and swatch names that many text styles use, then try again.";
}

} // namespace

RefusedDocumentError DocumentOutputBudget::refusal(const std::filesystem::path& document, std::size_t budget,
                                                   std::uintmax_t jsonBytes, const Parts& parts) {
    // The error is returned, not thrown, so the caller decides where to raise it.
    return RefusedDocumentError(document, "is not converted: it would write more than " + std::to_string(budget) +
                                              " bytes for a document of " + std::to_string(jsonBytes) +
                                              " bytes of JSON. " + explanation(parts));
}

} // namespace quarveltool
