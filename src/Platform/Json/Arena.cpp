#include "Platform/Json/Arena.hpp"

#include <algorithm>

namespace platform::json {

namespace {

// Small trees (most elements of a document) fit the first block; large ones grow to blocks of a megabyte, so that
// little of the last block goes unused.
constexpr std::size_t firstBlockSize = 4096;
constexpr std::size_t largestRegularBlockSize = 1 << 20;

} // namespace

void* Arena::allocateInNewBlock(std::size_t size, std::size_t alignment) {
    auto regularSize = lastBlockSize_ == 0 ? firstBlockSize : std::min(2 * lastBlockSize_, largestRegularBlockSize);
    auto blockSize = std::max(regularSize, size + alignment);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
    lastBlockSize_ = blockSize;
    next_ = blocks_.back().get();
    end_ = next_ + blockSize;
    return allocateBytes(size, alignment);
}

} // namespace platform::json
