#pragma once

#include "Platform/Json/Decoder.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform::json {

// How deeply arrays and objects may nest; deeper text fails to parse as invalid JSON, so no decoder that recurses
// along the nesting can run out of stack.
inline constexpr std::size_t maximumNestingDepth = 1024;
// Texts this long or longer are parsed into buffers in huge pages, where the system gives them on request: such a
// text fills millions of the buffers' words front to back, and a huge page is one page fault in place of 512. Shorter
// texts keep small pages, so that their buffers are not rounded up to whole huge pages in memory.
inline constexpr std::size_t hugePageTextLength = std::size_t{16} << 20;

// Parses JSON text and hands out decoders for it. The decoders of one parse stay valid until the reader parses
// again or is destroyed; reusing one reader reuses its buffers.
class Reader {
public:
    Reader();
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    // Invalid JSON fails with a dataCorrupted error; memory the parser cannot get, with std::bad_alloc.
    Decoder parse(std::string_view text, const CodingContext& context);
    // Unreadable files fail with a FileError naming the path, unless the system lacks the memory to read them.
    Decoder parseFile(const std::filesystem::path& path, const CodingContext& context);
    // Sizes the parser's buffers for files of up to size bytes at once, so that no later parse of such a file grows
    // them; memory the parser cannot get fails with std::bad_alloc.
    void reserve(std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Decodes a whole JSON text as one value of T.
template <class T> T decodeText(std::string_view text, const CodingContext& context = {}) {
    Reader reader;
    return reader.parse(text, context).template decode<T>();
}

} // namespace platform::json
