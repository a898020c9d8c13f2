#pragma once

#include "QuarvelTool/Extensions/GenerousBound.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quarveltool {

// Bounds what parse writes by the document itself (what it holds is bounded by measure: DocumentMemoryBound). A
// document's output can be many times its size: each artboard is written with copies of the page layers that overlap
// it, and each layer with the names of the symbol and styles it uses, the colours of the swatches it takes and the
// shadows of the groups it fills. The output may take the larger of a generous size and a multiple of the document's
// JSON, whatever multiplies it: the copies of overlapping layers are weighed before converting by what they write
// where all of them show, the converter charges each design layer with what it will write as it makes it, and the
// writer counts what it writes, so that a document that would write more is refused before or while it is converted
// or written.
struct DocumentOutputBudget {
    // Bytes of output allowed for the bytes of JSON read. Far beyond what any real document writes: those of the
    // outside corpus write a tenth of their JSON or less, and 250 artboards of ordinary layers stacked at one place
    // (some 300 MB) pass.
    static constexpr GenerousBound defaultBound{.amount = std::uint64_t{512} << 20, .ratio = 16};

    // What an output is made of, in bytes, as far as it was made when it passed its budget: of what the screens and
    // components write, the names of their pages and the rest (their layers, mostly), and the colours and the text
    // styles.
    struct Parts {
        std::size_t pageNames = 0;
        std::size_t layers = 0;
        std::size_t colors = 0;
        std::size_t textStyles = 0;
    };

    // What a refusal for the layers' sake suggests, whether for their output or for the memory their conversion takes.
    static constexpr std::string_view layersHint =
        "\n\n\u261D\uFE0F Move the overlapping artboards apart or shorten the names that many layers use, then try "
        "again.";

    // The failure of a document whose output would take more than the budget. It names the largest part of the
    // output, with what multiplies it.
    static RefusedDocumentError refusal(const std::filesystem::path& document, std::size_t budget,
                                        std::uintmax_t jsonBytes, const Parts& parts);
};

} // namespace quarveltool
