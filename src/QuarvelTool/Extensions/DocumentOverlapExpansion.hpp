#pragma once

#include "QuarvelKit/Quarvel.hpp"
#include "QuarvelTool/Extensions/GenerousBound.hpp"

#include <cstddef>
#include <filesystem>

namespace quarveltool {

// Guards the conversion against documents whose artboards stack on one another. Each artboard is converted with
// copies of the page layers that overlap it, so N artboards piled at one place make about N² layers: a document of a
// few kilobytes would ask for millions, each to be adjusted, converted and placed, and for gigabytes of output.
// Before any conversion work, both are weighed: the copies' number against bounds of its own, and what they write at
// least where they all show against the budget of the whole output (DocumentOutputBudget), which the conversion
// would otherwise only reach after converting many of them. Real documents copy a few overlapping layers, a small
// part of what they hold.
struct DocumentOverlapExpansion {
    // Copied layers allowed for the layers of the loaded pages. Far beyond what any document of the outside corpus
    // copies (nothing): 250 artboards of ordinary layers stacked at one place copy some 435,000 layers and pass; 1,000
    // artboards of two layers stacked in a 45 KB .sketch would copy 2,000,000 and are refused.
    static constexpr GenerousBound defaultBound{.amount = 1'000'000, .ratio = 100};

    // Fails with a RefusedDocumentError naming the .sketch file when the conversion's artboards would copy more
    // overlapping layers than both bounds allow, and with a platform::json::TextLimitError when the copies alone would
    // write more than the output may take.
    static void requireModestExpansion(const QuarvelKit::Quarvel& converter,
                                       QuarvelKit::Quarvel::PageLevelConversion& conversion,
                                       const std::filesystem::path& document, std::size_t outputLimit,
                                       const GenerousBound& bound = defaultBound);
};

} // namespace quarveltool
