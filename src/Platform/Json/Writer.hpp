#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace platform::json {

class TextWriter;

// What the writer does with text that is not valid UTF-8.
enum class InvalidTextHandling { fail, replace };

// Text that would take more than the most it may: a TextBuffer grown past its limit, or text that whoever produces
// it foresees passing the limit it is to be written under.
class TextLimitError : public std::length_error {
public:
    explicit TextLimitError(std::size_t limit);

    // The most the text may take, in bytes.
    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
};

// Text being written. Unlike a string it grows without filling its new room first: the writer writes each byte it
// keeps, so filling would be paid twice per byte.
class TextBuffer {
public:
    std::string_view text() const { return {characters_.get(), size_}; }
    std::size_t size() const { return size_; }
    // The room the buffer has taken, its text included.
    std::size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    void append(std::string_view text);

    // The most text the buffer may hold from now on; none at first. Text that would grow past it fails with a
    // TextLimitError and leaves the buffer as it was, so that the buffer never takes more memory than its limit
    // (a value may fail a few dozen bytes short of it: the writer makes room for a piece's longest form).
    void limitSize(std::size_t limit) { sizeLimit_ = limit; }

    // From this room on the buffer grows by doubling: above the largest block the heap hands out from its arena
    // (platform::memory::configureAllocatorForOneShotRun), where growing moves pages instead of copying text.
    static constexpr std::size_t largeCapacity = std::size_t{16} << 20;

private:
    friend class TextWriter;

    // The room the writer may fill without asking for more: what the buffer has, up to its limit.
    std::size_t usableCapacity() const { return std::min(capacity_, sizeLimit_); }
    // Room for at least `count` characters after the first `used` ones, keeping those.
    void reserve(std::size_t used, std::size_t count);

    struct FreeCharacters {
        void operator()(char* characters) const { std::free(characters); }
    };

    std::unique_ptr<char[], FreeCharacters> characters_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t sizeLimit_ = std::numeric_limits<std::size_t>::max();
};

// Whether the bytes are well-formed UTF-8, by the same rule the writer applies.
bool isValidUTF8(std::string_view text);

} // namespace platform::json
