/*
 * Weighs the copies that overlapping artboards would cause before any is made, and throws if
 * either their number or their text is too much. The converter gives the layer count, the
 * conversion counts the copies against limits drawn from it, and a return without an exception
 * means the conversion may go on.
 */
#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"

#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include "Platform/Json/Writer.hpp"

#include <string>

namespace quarveltool {

void DocumentOverlapExpansion::requireModestExpansion(const QuarvelKit::Quarvel& converter,
                                                      QuarvelKit::Quarvel::PageLevelConversion& conversion,
                                                      const std::filesystem::path& document, std::size_t outputLimit,
                                                      const GenerousBound& bound) {
    auto layerCount = converter.layerCount();
    // Counting stops where no size of the document could justify more.
    QuarvelKit::Quarvel::PageLevelConversion::LayerCopies limits{
        .count = bound.allowedFor(layerCount),
        .textSize = outputLimit};
    auto copies = conversion.overlappingLayerCopies(limits);
    // Reaching the limit exactly still passes: 2,000 layers allow 1,000,000 copies, and 1,000,001
    // are refused. The message gives the limit, since counting may stop before the full number is
    // known.
    if (copies.count > limits.count) {
        throw RefusedDocumentError(document, "is not converted: its artboards overlap so much that each would be "
                                             "converted with copies of the others, more than " +
                                                 std::to_string(limits.count) + " layers for a document of " +
                                                 std::to_string(layerCount) +
                                                 " layers.\n\n\u261D\uFE0F Move the overlapping artboards apart, then "
                                                 "try again.");
    }
    // Tested second, so a document beyond both limits gets the refusal about its artboards.
    if (copies.textSize > limits.textSize) {
        throw platform::json::TextLimitError(outputLimit);
    }
}

} // namespace quarveltool
