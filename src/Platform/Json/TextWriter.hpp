#pragma once

// The text writer that encoders write through. Only the coding layer's own sources include this header.

#include "Platform/Json/Errors.hpp"
#include "Platform/Json/Writer.hpp"
#include "Platform/Text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

namespace text {


// Length of the well-formed UTF-8 sequence starting at text[position], or 0 when it is malformed.
inline std::size_t validSequenceLength(std::string_view text, std::size_t position) {
    auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[position + offset]); };
    auto continuation = [&](std::size_t offset) {
        return position + offset < text.size() && (byte(offset) & 0xC0) == 0x80;
    };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) {
            return 0; // overlong form or surrogate
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) {
            return 0; // overlong form or beyond U+10FFFF
        }
        return 4;
    }
    return 0;
}

// MARK: Text scanning

// Text is scanned a word at a time, its first byte in the word's lowest byte. Printable ASCII other than the quote
// and the backslash is plain: written as it is.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t everyByte(unsigned char byte) { return 0x0101010101010101ULL * byte; }
constexpr std::uint64_t highBits = everyByte(0x80);

// Marks (with its high bit) each byte of the word that is zero. A borrow only runs towards higher bytes, so the
// lowest mark is always right; marks above it may not be.
constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - everyByte(0x01)) & ~word & highBits; }

// Marks the bytes that cannot be copied as they are: control characters, the quote, the backslash and every byte
// of a non-ASCII character. As with zeroBytes, only the lowest mark is sure to be right.
constexpr std::uint64_t specialBytes(std::uint64_t word) {
    auto controls = (word - everyByte(0x20)) & ~word & highBits;
    return controls | zeroBytes(word ^ everyByte('"')) | zeroBytes(word ^ everyByte('\\')) | (word & highBits);
}

// Marks some byte of the word when any is not plain, and none when all are: cheaper than specialBytes where only
// that answer is needed. A byte below the space, the quote or the backslash borrows, and a borrow only runs towards
// higher bytes from a byte that is not plain, so plain bytes alone never leave a mark.
constexpr std::uint64_t anySpecialByte(std::uint64_t word) {
    return (((word ^ everyByte('"')) - everyByte(0x01)) | ((word ^ everyByte('\\')) - everyByte(0x01)) |
            (word - everyByte(0x20)) | word) &
           highBits;
}

// Sixteen bytes at once, read as signed: the bytes of non-ASCII characters are negative, so one comparison finds them
// together with the control characters.
using ByteVector = signed char __attribute__((vector_size(16)));

// Two words as one vector, the first in its lower half.
inline ByteVector byteVector(std::uint64_t first, std::uint64_t second) {
    std::uint64_t words[2] = {first, second};
    ByteVector bytes;
    std::memcpy(&bytes, words, sizeof bytes);
    return bytes;
}

// Whether any of the sixteen bytes is not plain.
inline bool hasSpecialByte(ByteVector bytes) {
    auto special = (bytes < ' ') | (bytes == '"') | (bytes == '\\');
    std::uint64_t halves[2];
    std::memcpy(halves, &special, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The next eight bytes of the text as a word, its first byte lowest; past the text's end the word is zero.
// Fewer than eight bytes are gathered with loads that overlap instead of a copy of variable length.
inline std::uint64_t wordAt(const char* bytes, std::size_t left) {
    auto load = [bytes](std::size_t offset, auto word) {
        std::memcpy(&word, bytes + offset, sizeof word);
        return std::uint64_t(word);
    };
    if (left >= 8) {
        return load(0, std::uint64_t());
    }
    if (left >= 4) {
        return load(0, std::uint32_t()) | load(left - 4, std::uint32_t()) << (8 * (left - 4));
    }
    if (left > 0) {
        return load(0, std::uint8_t()) | load(left / 2, std::uint8_t()) << (8 * (left / 2)) |
               load(left - 1, std::uint8_t()) << (8 * (left - 1));
    }
    return 0;
}

// A text of at most sixteen bytes as one or two words, its first byte lowest: its first eight bytes (all of it,
// zero beyond its end, when it is shorter) and, from eight bytes on, its last eight, which overlap the first where it
// is shorter than sixteen. Short keys are written from these words, and the encoder hashes them.
struct ShortText {
    std::uint64_t head;
    std::uint64_t tail;
    std::size_t size;
};

inline constexpr std::size_t longestShortText = 2 * sizeof(std::uint64_t);

// The words of a text of at most longestShortText bytes.
inline ShortText shortText(std::string_view text) {
    auto size = text.size();
    if (size >= sizeof(std::uint64_t)) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, text.data(), sizeof head);
        std::memcpy(&tail, text.data() + size - sizeof tail, sizeof tail);
        return {head, tail, size};
    }
    return {wordAt(text.data(), size), 0, size};
}

// Whether every byte of the text is plain.
inline bool isPlain(const ShortText& text) {
    if (text.size >= sizeof text.head) {
        return !hasSpecialByte(byteVector(text.head, text.tail));
    }
    // Past the text the word is zero, which is not plain: only marks below the text's end count.
    auto textBytes = (std::uint64_t(1) << (8 * text.size)) - 1;
    return (anySpecialByte(text.head) & textBytes) == 0;
}

// A key's hash: of a key of up to sixteen bytes, from its words as the writer loads them, so that the usual member
// pays little for it; of a longer one, from all its bytes. Equal keys hash alike whichever way they are written; keys
// that differ may too.
inline std::uint64_t keyHash(const ShortText& words) {
    return (words.head + std::rotl(words.tail, 32)) * 0x9E3779B97F4A7C15ULL;
}

inline std::uint64_t keyHash(std::string_view key) {
    return key.size() <= longestShortText ? keyHash(shortText(key)) : platform::text::hashBytes(key);
}

struct Escape {
    std::array<char, 8> text;
    std::size_t size;
};

// The escape of each ASCII byte that is not plain: short forms where JSON has them, \u00XX for the other control
// characters.
inline constexpr std::array<Escape, 0x80> escapes = [] {
    std::array<Escape, 0x80> table{};
    constexpr char digits[] = "0123456789abcdef";
    for (std::size_t byte = 0; byte < 0x20; ++byte) {
        table[byte] = {{'\\', 'u', '0', '0', digits[byte >> 4], digits[byte & 0xF]}, 6};
    }
    const std::pair<char, char> shortForms[] = {{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'},
                                                {'\t', 't'}, {'\b', 'b'},  {'\f', 'f'}};
    for (auto [byte, letter] : shortForms) {
        table[static_cast<unsigned char>(byte)] = {{'\\', letter}, 2};
    }
    return table;
}();

inline constexpr char replacementCharacter[] = "\xEF\xBF\xBD";

// The text as the writer writes it where it replaces what is not UTF-8, escapes aside: each byte that does not begin
// a well-formed sequence becomes U+FFFD.
inline std::string withInvalidTextReplaced(std::string_view text) {
    std::string replaced;
    for (std::size_t position = 0; position < text.size();) {
        auto length = validSequenceLength(text, position);
        if (length == 0) {
            replaced += replacementCharacter;
            ++position;
        } else {
            replaced.append(text, position, length);
            position += length;
        }
    }
    return replaced;
}

// Whole numbers this small are written by to_chars for doubles exactly as by to_chars for integers: only from 1e5
// on can the exponent form be the shorter one. Negative zero keeps its sign, so it is left to the double path.
inline std::optional<std::int32_t> smallWholeNumber(double number) {
    if (!(number > -1e5 && number < 1e5)) {
        return std::nullopt;
    }
    auto whole = static_cast<std::int32_t>(number);
    if (static_cast<double>(whole) != number || (whole == 0 && std::signbit(number))) {
        return std::nullopt;
    }
    return whole;
}

} // namespace text

// MARK: TextWriter

// Writes straight into the buffer's characters: each piece first makes room for its longest form, and the buffer's
// size moves on only at finish(), so that a value that fails leaves the buffer as it was.
class TextWriter {
public:
    TextWriter(TextBuffer& output, InvalidTextHandling invalidText)
        : output_(output), invalidText_(invalidText), cursor_(output.characters_.get() + output.size_),
          limit_(output.characters_.get() + output.usableCapacity()) {}

    void writeCharacter(char character) {
        reserve(1);
        writeCharacterInRoom(character);
    }

    // Whether this many characters fit without the buffer growing; those that do are written without a check.
    bool hasRoom(std::size_t size) const { return size <= static_cast<std::size_t>(limit_ - cursor_); }
    void writeCharacterInRoom(char character) { *cursor_++ = character; }

    template <std::size_t Size> void writeLiteral(const char (&text)[Size]) {
        reserve(Size - 1);
        std::memcpy(cursor_, text, Size - 1);
        cursor_ += Size - 1;
    }

    template <class Number> void writeNumber(Number number) {
        reserve(longestNumber);
        cursor_ = std::to_chars(cursor_, cursor_ + longestNumber, number).ptr;
    }

    // A finite number.
    void writeDouble(double number) {
        if (auto whole = text::smallWholeNumber(number)) {
            writeNumber(*whole);
            return;
        }
        writeNumber(number);
    }

    // The room reserved up front covers every plain byte; each byte that is not plain reserves again for the rest
    // of the text, so that at every point there is room for what is left plus stringRoom.
    void writeString(std::string_view text) {
        reserve(text.size() + stringRoom);
        if (!writeShortPlainString(text)) {
            writeStringByRuns(text);
        }
    }

    // A member's key with its colon, after a comma unless it is the object's first member. Keys are mostly short
    // constants, which the inline path copies whole; a string leaves room behind it for more than the colon.
    void writeKey(std::string_view key, bool isFirstMember) {
        reserve(key.size() + stringRoom + 1);
        if (writeShortKey(key, isFirstMember)) {
            return;
        }
        if (!isFirstMember) {
            *cursor_++ = ',';
        }
        writeStringByRuns(key);
        *cursor_++ = ':';
    }

    // The key as writeKey writes it, where it is plain, at most sixteen bytes long and the buffer has room for it
    // without growing; tells whether it wrote the key, and otherwise leaves the text as it was. Makes no call.
    bool writeShortKey(std::string_view key, bool isFirstMember) {
        if (key.size() > text::longestShortText) {
            return false;
        }
        auto words = text::shortText(key);
        return text::isPlain(words) && writeShortPlainKey(words, isFirstMember);
    }

    // A plain key of at most sixteen bytes, as writeKey writes it, where the buffer has room for it without growing;
    // tells whether it wrote the key. Makes no call.
    bool writeShortPlainKey(const text::ShortText& key, bool isFirstMember) {
        if (!hasRoom(key.size + stringRoom + 1)) {
            return false;
        }
        if (!isFirstMember) {
            *cursor_++ = ',';
        }
        writeShortPlain(key);
        *cursor_++ = ':';
        return true;
    }

    // Whether bytes that are not UTF-8 were replaced since the writer began or was last told to forget it.
    bool hasReplacedText() const { return replacedText_; }
    void forgetReplacedText() { replacedText_ = false; }

    // Where the next character goes, counted from the start of the buffer.
    std::size_t offset() const { return static_cast<std::size_t>(cursor_ - output_.characters_.get()); }
    // Text written since the value began, by its offset.
    std::string_view written(std::size_t offset, std::size_t size) const {
        return {output_.characters_.get() + offset, size};
    }

    void finish() { output_.size_ = offset(); }

private:
    // The longest number to_chars writes: a negative double with 17 digits and a three-digit exponent.
    static constexpr std::size_t longestNumber = 32;
    // Room a string needs beyond its own bytes: its quotes, the longest escape, and a whole word stored past the
    // last byte copied.
    static constexpr std::size_t stringRoom = 16;

    void reserve(std::size_t size) {
        if (!hasRoom(size)) {
            grow(size);
        }
    }

    // The text written so far is kept (beyond the buffer's size, which moves only once the value is written).
    void grow(std::size_t size) {
        auto written = offset();
        output_.reserve(written, size);
        cursor_ = output_.characters_.get() + written;
        limit_ = output_.characters_.get() + output_.usableCapacity();
    }

    // Writes text of at most sixteen bytes that are all plain, quoted, and tells whether it did; other text is left
    // unwritten. Needs the room that writeString reserves.
    bool writeShortPlainString(std::string_view text) {
        if (text.size() > text::longestShortText) {
            return false;
        }
        auto words = text::shortText(text);
        if (!text::isPlain(words)) {
            return false;
        }
        writeShortPlain(words);
        return true;
    }

    // Writes plain text quoted, as one or two words (which overlap when the text is shorter than sixteen bytes).
    void writeShortPlain(const text::ShortText& text) {
        // Through a copy of the cursor, which the stores of characters would otherwise make the compiler reload.
        char* cursor = cursor_;
        cursor[0] = '"';
        std::memcpy(cursor + 1, &text.head, sizeof text.head);
        if (text.size > sizeof text.head) {
            std::memcpy(cursor + 1 + text.size - sizeof text.tail, &text.tail, sizeof text.tail);
        }
        cursor[text.size + 1] = '"';
        cursor_ = cursor + text.size + 2;
    }

    // Any text, quoted, a plain run at a time; needs the room that writeString reserves.
    void writeStringByRuns(std::string_view text) {
        const char* next = text.data();
        const char* const end = next + text.size();
        *cursor_++ = '"';
        while (next != end) {
            next = copyPlainRun(next, end);
            if (next != end) {
                next = writeSpecial(next, end);
            }
        }
        *cursor_++ = '"';
    }

    // Copies the bytes up to the first one that is not plain: sixteen at a time while all are plain, then a word at a
    // time. A word is read only from the text's own bytes: the last few are gathered into a zeroed word, since
    // text may end anywhere in memory. The whole word is stored, and what lies past the plain bytes is written over
    // or cut off.
    const char* copyPlainRun(const char* next, const char* end) {
        const char* const start = next;
        while (end - next >= 16) {
            if (!copySixteenIfPlain(next, cursor_)) {
                break;
            }
            cursor_ += 16;
            next += 16;
        }
        // A run of sixteen bytes or more ends with the sixteen that reach the text's end. The bytes they read again
        // were found plain and are written over with themselves.
        if (next != end && end - next < 16 && end - start >= 16 &&
            copySixteenIfPlain(end - 16, cursor_ - (next - (end - 16)))) {
            cursor_ += end - next;
            return end;
        }
        while (next != end) {
            auto left = static_cast<std::size_t>(end - next);
            auto word = text::wordAt(next, left);
            std::memcpy(cursor_, &word, sizeof word);
            auto special = text::specialBytes(word);
            if (special == 0 && left >= sizeof word) {
                cursor_ += sizeof word;
                next += sizeof word;
                continue;
            }
            auto plainCount =
                std::min(special == 0 ? sizeof word : std::size_t(std::countr_zero(special) / 8), left);
            cursor_ += plainCount;
            return next + plainCount;
        }
        return next;
    }

    // Copies sixteen bytes when all are plain, and tells whether they were.
    static bool copySixteenIfPlain(const char* from, char* to) {
        text::ByteVector bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        if (text::hasSpecialByte(bytes)) {
            return false;
        }
        std::memcpy(to, &bytes, sizeof bytes);
        return true;
    }

    // Writes one character that is not plain ASCII: escaped, copied when it is well-formed UTF-8, or else refused
    // or replaced byte by byte.
    const char* writeSpecial(const char* next, const char* end) {
        reserve(static_cast<std::size_t>(end - next) + stringRoom);
        auto byte = static_cast<unsigned char>(*next);
        if (byte < 0x80) {
            const auto& escape = text::escapes[byte];
            std::memcpy(cursor_, escape.text.data(), escape.text.size());
            cursor_ += escape.size;
            return next + 1;
        }
        auto length = text::validSequenceLength(std::string_view(next, static_cast<std::size_t>(end - next)), 0);
        if (length == 0) {
            if (invalidText_ == InvalidTextHandling::fail) {
                throw EncodingError({}, "The text is not valid UTF-8.");
            }
            std::memcpy(cursor_, text::replacementCharacter, sizeof text::replacementCharacter - 1);
            cursor_ += sizeof text::replacementCharacter - 1;
            replacedText_ = true;
            return next + 1;
        }
        std::memcpy(cursor_, next, length);
        cursor_ += length;
        return next + length;
    }

    TextBuffer& output_;
    InvalidTextHandling invalidText_;
    bool replacedText_ = false;
    char* cursor_;
    char* limit_;
};

} // namespace platform::json
