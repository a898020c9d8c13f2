#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <array>
#include <cstddef>
#include <memory>

namespace QuarvelKit {

// Where the converter makes its adjusted copies of layers. They are made by the thousand and let go together once
// their tree is stored, so they are kept in blocks rather than allocated one by one: each copy shares the ownership
// of its block, which goes when the store has moved on from it and its last copy is let go.
class LayerCopyStore {
public:
    // A copy of the layer, to be changed before it is shared.
    std::shared_ptr<Layer> copy(const Layer& layer);

private:
    static constexpr std::size_t blockSize = 16;

    // A slot is left unmade until a copy is made in it, so that a new block costs nothing but its memory.
    union Slot {
        Slot() {}
        ~Slot() {}
        Layer layer;
    };

    struct Block {
        Block() {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block();

        std::array<Slot, blockSize> slots;
        std::size_t used = 0;
    };

    std::shared_ptr<Block> block_;
};

} // namespace QuarvelKit
