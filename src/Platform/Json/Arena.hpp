#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::json {

// Memory for one encoded tree: each allocation bumps a pointer through blocks that grow, and everything is freed
// at once with the arena. Nothing placed here is destroyed, so only trivially destructible values belong here.
class Arena {
public:
    // Zeroed bytes after each copied text, so that text can be read a whole word at a time.
    static constexpr std::size_t textPadding = 8;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    template <class T> T* allocate(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(allocateBytes(count * sizeof(T), alignof(T)));
    }

    // A copy of the text that lives as long as the arena, followed by textPadding zeroed bytes.
    std::string_view copy(std::string_view text) {
        if (text.empty()) {
            return {};
        }
        auto* characters = allocate<char>(text.size() + textPadding);
        std::memset(characters + text.size(), 0, textPadding);
        copyCharacters(characters, text);
        return {characters, text.size()};
    }

    // The same copy for text of 1 to 16 characters when the current block has room for it; otherwise an empty
    // view, and nothing is allocated.
    std::string_view copyShortWithoutNewBlock(std::string_view text) {
        auto size = text.size();
        if (size - 1 >= 2 * sizeof(std::uint64_t) ||
            size + textPadding > static_cast<std::size_t>(end_ - next_)) {
            return {};
        }
        auto* characters = reinterpret_cast<char*>(next_);
        next_ += size + textPadding;
        std::memset(characters + size, 0, textPadding);
        copyCharacters(characters, text);
        return {characters, size};
    }

private:
    void* allocateBytes(std::size_t size, std::size_t alignment) {
        auto start = (reinterpret_cast<std::uintptr_t>(next_) + alignment - 1) & ~(alignment - 1);
        if (start + size > reinterpret_cast<std::uintptr_t>(end_)) {
            return allocateInNewBlock(size, alignment);
        }
        next_ = reinterpret_cast<std::byte*>(start + size);
        return reinterpret_cast<void*>(start);
    }

    void* allocateInNewBlock(std::size_t size, std::size_t alignment);

    // Most texts are keys and short values: they are copied with two overlapping loads instead of a call.
    static void copyCharacters(char* target, std::string_view text) {
        const char* source = text.data();
        auto size = text.size();
        if (size > 16) {
            std::memcpy(target, source, size);
        } else if (size >= 8) {
            copyOverlapping<std::uint64_t>(target, source, size);
        } else if (size >= 4) {
            copyOverlapping<std::uint32_t>(target, source, size);
        } else {
            target[0] = source[0];
            target[size / 2] = source[size / 2];
            target[size - 1] = source[size - 1];
        }
    }

    // Copies size bytes, sizeof(Word) <= size <= 2 * sizeof(Word), as the first and the last word.
    template <class Word> static void copyOverlapping(char* target, const char* source, std::size_t size) {
        Word first;
        Word last;
        std::memcpy(&first, source, sizeof(Word));
        std::memcpy(&last, source + size - sizeof(Word), sizeof(Word));
        std::memcpy(target, &first, sizeof(Word));
        std::memcpy(target + size - sizeof(Word), &last, sizeof(Word));
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t lastBlockSize_ = 0;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

} // namespace platform::json
