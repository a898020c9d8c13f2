#pragma once

#include "QuarvelKit/Quarvel.hpp"

#include <cstddef>
#include <filesystem>

namespace quarveltool {

// Guards the conversion against documents whose artboards stack on one another. Each artboard is converted with
// copies of the page layers that overlap it, so N artboards piled at one place make about N² layers: a document of a
// few kilobytes would ask for gigabytes. What the copies write grows with their number and with what each copied
// layer holds (one long text copied a hundred times writes a hundred times its length), so both are bounded: the
// layers copied, and the size of their JSON as parsed. Real documents copy a few overlapping layers, a small part of
// what they hold; only a document whose copies exceed both bounds of their number, or both bounds of their size, is
// refused, before any conversion work.
struct DocumentOverlapExpansion {
    struct Bounds {
        // Copied layers that are allowed whatever the document holds.
        std::size_t generousCount = 0;
        // Copied layers allowed per layer of the loaded pages beyond that.
        std::size_t generousRatio = 0;
        // Bytes of copied layers' parsed JSON allowed whatever the document holds.
        std::size_t generousParsedSize = 0;
        // Bytes of copied layers' parsed JSON allowed per byte of the loaded pages' layers beyond that.
        std::size_t generousParsedSizeRatio = 0;
    };

    // Far beyond what any document of the outside corpus copies (nothing), and a few hundred MB of output: a layer of
    // a real document writes about half a KB and takes 3 to 5 KB as parsed. 250 artboards of ordinary layers stacked
    // at one place copy some 125,000 layers of 112 MB and pass with a wide margin; a text of 10 MB copied into 100
    // stacked artboards (1 GB) and a group of 100,000 small layers under 100 artboards (4 GB) are refused.
    static constexpr Bounds defaultBounds{.generousCount = 1'000'000,
                                          .generousRatio = 100,
                                          .generousParsedSize = std::size_t{512} << 20,
                                          .generousParsedSizeRatio = 10};

    // Fails with a RefusedDocumentError naming the .sketch file when the conversion's artboards would copy more
    // overlapping layers than both count bounds allow, or layers larger than both size bounds allow.
    static void requireModestExpansion(const QuarvelKit::Quarvel& converter,
                                       QuarvelKit::Quarvel::PageLevelConversion& conversion,
                                       const std::filesystem::path& document, const Bounds& bounds = defaultBounds);
};

} // namespace quarveltool
