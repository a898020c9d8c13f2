/*
 * Adds a conversion's allowance to the heap already in use, and words the refusal for a document
 * that passes the resulting bound.
 */
#include "QuarvelTool/Extensions/DocumentMemoryBound.hpp"

#include "QuarvelTool/Extensions/DocumentOutputBudget.hpp"

#include <limits>
#include <string>

namespace quarveltool {

std::size_t DocumentMemoryBound::boundFor(std::size_t heapAfterReading, std::size_t budget, GenerousBound allowance) {
    auto allowed = allowance.allowedFor(budget);
    constexpr auto most = std::numeric_limits<std::size_t>::max();
    // Compared by subtraction because the sum itself could wrap round to a small bound: 300 bytes
    // held and 2,000 allowed give 2,300, but a sum beyond size_t gives its largest value.
    return allowed > most - heapAfterReading ? most : heapAfterReading + allowed;
}

RefusedDocumentError DocumentMemoryBound::refusal(const std::filesystem::path& document, std::size_t bound,
                                                  std::uintmax_t jsonBytes) {
    // layersHint brings its own blank line, so it follows the sentence directly.
    return RefusedDocumentError(
        document, "is not converted: it needs more memory to convert than " + std::to_string(bound) +
                      " bytes for a document of " + std::to_string(jsonBytes) +
                      " bytes of JSON. Each artboard is converted with copies of the layers that overlap it, and each "
                      "layer with what it takes from the symbol, the styles and the groups around it." +
                      std::string(DocumentOutputBudget::layersHint));
}

} // namespace quarveltool
