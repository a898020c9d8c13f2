#pragma once

#include "QuarvelKit/Quarvel.hpp"

#include <cstddef>
#include <filesystem>

namespace quarveltool {

// Guards the conversion against documents whose artboards stack on one another. Each artboard is converted with
// copies of the page layers that overlap it, so N artboards piled at one place make about N² layers: a document of a
// few kilobytes would ask for gigabytes. Real documents copy a few overlapping layers, a small part of what they hold;
// only a document whose copies exceed both bounds below is refused, before any conversion work.
struct DocumentOverlapExpansion {
    struct Bounds {
        // Copied layers that are allowed whatever the document holds.
        std::size_t generousCount = 0;
        // Copied layers allowed per layer of the loaded pages beyond that.
        std::size_t generousRatio = 0;
    };

    // Well over a hundred times what any document of the outside corpus copies, and a few hundred MB of output.
    static constexpr Bounds defaultBounds{.generousCount = 1'000'000, .generousRatio = 100};

    // Fails with a RefusedDocumentError naming the .sketch file when the conversion's artboards would copy more
    // overlapping layers than both bounds allow.
    static void requireModestExpansion(const QuarvelKit::Quarvel& converter,
                                       QuarvelKit::Quarvel::PageLevelConversion& conversion,
                                       const std::filesystem::path& document, const Bounds& bounds = defaultBounds);
};

} // namespace quarveltool
