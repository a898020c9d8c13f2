#include "Platform/Json/Writer.hpp"

#include "Platform/Json/TextWriter.hpp"
#include "Platform/MemoryBound.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace platform::json {

TextLimitError::TextLimitError(std::size_t limit)
    : std::length_error("The text would take more than " + std::to_string(limit) + " bytes."), limit_(limit) {}

void TextBuffer::append(std::string_view text) {
    reserve(size_, text.size());
    std::memcpy(characters_.get() + size_, text.data(), text.size());
    size_ += text.size();
}

// Grows fourfold while it is small, so that the text is copied less than a third of a time per character on the
// whole, and twofold from largeCapacity on, where the heap maps each block on its own and realloc moves the pages of
// the block to its new room rather than copying them, so that the room it takes is never more than twice its text;
// never past the limit. Room that is never written is never touched, the new characters being left unfilled. Growing
// in place keeps the text from being held twice: the last step to the limit would otherwise hold most of it in the
// old buffer and again in the new one. The growth counts against the thread's memory bound like any allocation.
void TextBuffer::reserve(std::size_t used, std::size_t count) {
    if (used > sizeLimit_ || count > sizeLimit_ - used) {
        throw TextLimitError(sizeLimit_);
    }
    if (used + count <= usableCapacity()) {
        return;
    }
    std::size_t growth = capacity_ < largeCapacity ? 4 : 2;
    auto capacity = std::min(std::max({growth * capacity_, used + count, std::size_t(256)}), sizeLimit_);
    auto addedRoom = capacity - capacity_;
    MemoryBound::countAllocation(addedRoom);
    auto* characters = static_cast<char*>(std::realloc(characters_.get(), capacity));
    if (characters == nullptr) {
        MemoryBound::takeBackAllocation(addedRoom);
        throw std::bad_alloc();
    }
    static_cast<void>(characters_.release());
    characters_.reset(characters);
    capacity_ = capacity;
}

bool isValidUTF8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        std::size_t length = text::validSequenceLength(text, position);
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

} // namespace platform::json
