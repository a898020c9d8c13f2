#pragma once

#include "QuarvelTool/Extensions/GenerousBound.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quarveltool {

// Bounds what parse holds while it converts and writes a document by the budget of its output
// (DocumentOutputBudget): above what the heap holds once the document is read, twice the budget, room for the
// converted layers of what is being written and for its text. The bound is measured as the conversion allocates
// (platform::MemoryBound), not estimated part by part, so whatever a converted layer holds beyond what it writes
// counts: the shadows a layer takes from every group around it, say. A document that would hold more is refused as
// the heap passes the bound, before it holds much more.
struct DocumentMemoryBound {
    // Bytes the conversion and writing may hold above what reading the document took, for the bytes of the output's
    // budget.
    static constexpr GenerousBound defaultAllowance{.amount = 0, .ratio = 2};

    // The bytes the heap may hold while a document whose output may take `budget` bytes is converted and written,
    // when it held `heapAfterReading` once the document was read.
    static std::size_t boundFor(std::size_t heapAfterReading, std::size_t budget, GenerousBound allowance);

    // The failure of a document whose conversion would hold more than the bound.
    static RefusedDocumentError refusal(const std::filesystem::path& document, std::size_t bound,
                                        std::uintmax_t jsonBytes);
};

} // namespace quarveltool
