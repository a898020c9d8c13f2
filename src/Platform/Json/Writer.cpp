#include "Platform/Json/Writer.hpp"

#include "Platform/Json/TextWriter.hpp"

#include <algorithm>
#include <cstring>

namespace platform::json {

void TextBuffer::append(std::string_view text) {
    reserve(text.size());
    std::memcpy(characters_.get() + size_, text.data(), text.size());
    size_ += text.size();
}

// Grows fourfold, so that the text is copied less than a third of a time per character on the whole. Room that is
// never written costs no memory in use: the new characters are left unfilled.
void TextBuffer::reserve(std::size_t count) {
    if (count <= capacity_ - size_) {
        return;
    }
    auto capacity = std::max({4 * capacity_, size_ + count, std::size_t(256)});
    auto characters = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
        std::memcpy(characters.get(), characters_.get(), size_);
    }
    characters_ = std::move(characters);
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
