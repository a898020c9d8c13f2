#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform::json {

class TextWriter;

// What the writer does with text that is not valid UTF-8.
enum class InvalidTextHandling { fail, replace };

// Text being written. Unlike a string it grows without filling its new room first: the writer writes each byte it
// keeps, so filling would be paid twice per byte.
class TextBuffer {
public:
    std::string_view text() const { return {characters_.get(), size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    void append(std::string_view text);

private:
    friend class TextWriter;

    // Room for at least `count` characters after the text, keeping the text.
    void reserve(std::size_t count);

    std::unique_ptr<char[]> characters_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Whether the bytes are well-formed UTF-8, by the same rule the writer applies.
bool isValidUTF8(std::string_view text);

} // namespace platform::json
