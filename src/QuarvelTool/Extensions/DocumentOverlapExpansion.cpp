#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"

#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace quarveltool {

namespace {

std::size_t saturatedProduct(std::size_t first, std::size_t second) {
    if (second != 0 && first > std::numeric_limits<std::size_t>::max() / second) {
        return std::numeric_limits<std::size_t>::max();
    }
    return first * second;
}

[[noreturn]] void refuse(const std::filesystem::path& document, const std::string& copies) {
    throw RefusedDocumentError(document, "is not converted: its artboards overlap so much that each would be converted "
                                         "with copies of the others, more than " +
                                             copies +
                                             ".\n\n\u261D\uFE0F Move the overlapping artboards apart, then try again.");
}

} // namespace

void DocumentOverlapExpansion::requireModestExpansion(const QuarvelKit::Quarvel& converter,
                                                      QuarvelKit::Quarvel::PageLevelConversion& conversion,
                                                      const std::filesystem::path& document, const Bounds& bounds) {
    auto layerCount = converter.layerCount();
    auto layerParsedSize = converter.layerParsedSize();
    // Counting stops where no size of the document could justify more.
    QuarvelKit::Quarvel::PageLevelConversion::LayerCopies limits{
        .count = std::max(bounds.generousCount, saturatedProduct(bounds.generousRatio, layerCount)),
        .parsedSize =
            std::max(bounds.generousParsedSize, saturatedProduct(bounds.generousParsedSizeRatio, layerParsedSize))};
    auto copies = conversion.overlappingLayerCopies(limits);
    if (copies.count > limits.count) {
        refuse(document,
               std::to_string(limits.count) + " layers for a document of " + std::to_string(layerCount) + " layers");
    }
    if (copies.parsedSize > limits.parsedSize) {
        refuse(document, std::to_string(limits.parsedSize) + " bytes of layers for a document of " +
                             std::to_string(layerParsedSize) + " bytes of layers");
    }
}

} // namespace quarveltool
