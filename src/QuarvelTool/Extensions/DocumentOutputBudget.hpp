#pragma once

#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quarveltool {

// Bounds what parse writes, and with it what it holds, by the document itself. A document's output can be many times
// its size: each artboard is written with copies of the page layers that overlap it, and each layer with the names
// of the symbol and styles it uses, the colours of the swatches it takes and the shadows of the groups it fills. The
// output may take the larger of a generous size and a multiple of the document's JSON, whatever multiplies it: the
// copies of overlapping layers are weighed before converting by what they write where all of them show, the
// converter charges each design layer with what it will write as it makes it, and the writer counts what it
// writes, so that a document that would write more is refused before or while it is converted or written, before it
// holds much more than the budget.
struct DocumentOutputBudget {
    struct Bounds {
        // Bytes of output allowed whatever the document holds.
        std::size_t generousSize = 0;
        // Bytes of output allowed per byte of JSON read, beyond that.
        std::size_t generousRatio = 0;
    };

    // Far beyond what any real document writes: those of the outside corpus write a tenth of their JSON or less, and
    // 250 artboards of ordinary layers stacked at one place (some 300 MB) pass.
    static constexpr Bounds defaultBounds{.generousSize = std::size_t{512} << 20, .generousRatio = 16};

    // The bytes the output of a document of this much JSON may take.
    static std::size_t bytes(std::uintmax_t jsonBytes, const Bounds& bounds = defaultBounds);

    // The failure of a document whose output would take more than the budget.
    static RefusedDocumentError refusal(const std::filesystem::path& document, std::size_t budget,
                                        std::uintmax_t jsonBytes);
};

} // namespace quarveltool
