/*
 * Builds layer copies in shared blocks, where each pointer handed out keeps its whole block alive.
 */
#include "QuarvelKit/Converter/LayerCopyStore.hpp"

namespace QuarvelKit {

LayerCopyStore::Block::~Block() {
    for (std::size_t index = 0; index < used; ++index) {
        std::destroy_at(&slots[index].layer);
    }
}

std::shared_ptr<Layer> LayerCopyStore::copy(const Layer& layer) {
    if (!block_ || block_->used == blockSize) {
        block_ = std::make_shared<Block>();
    }
    Layer* made = std::construct_at(&block_->slots[block_->used].layer, layer);
    // Counted only after construction, so the destructor never reaches a slot whose copy threw.
    ++block_->used;
    return std::shared_ptr<Layer>(block_, made);
}

} // namespace QuarvelKit
