#include "QuarvelTool/Extensions/DocumentOutputBudget.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace quarveltool {

std::size_t DocumentOutputBudget::bytes(std::uintmax_t jsonBytes, const Bounds& bounds) {
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    auto multiple = bounds.generousRatio != 0 && jsonBytes > most / bounds.generousRatio
                        ? most
                        : static_cast<std::size_t>(jsonBytes) * bounds.generousRatio;
    return std::max(bounds.generousSize, multiple);
}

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
