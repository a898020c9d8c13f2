#include "QuarvelTool/Extensions/DocumentOutputBudget.hpp"

#include <string>

namespace quarveltool {

RefusedDocumentError DocumentOutputBudget::refusal(const std::filesystem::path& document, std::size_t budget,
                                                   std::uintmax_t jsonBytes) {
    return RefusedDocumentError(
        document, "is not converted: it would write more than " + std::to_string(budget) + " bytes for a document of " +
                      std::to_string(jsonBytes) +
                      " bytes of JSON. Each artboard is written with copies of the layers that overlap it, and each "
                      "layer with the names of the symbol and styles it uses.\n\n\u261D\uFE0F Move the overlapping "
                      "artboards apart or shorten the names that many layers use, then try again.");
}

} // namespace quarveltool
