/*
 * Extracts a file path from bookmark bytes and, when resolving, checks that something exists
 * there. The header gives the declared length and the start of the data area; from there the code
 * follows a chain of tables to the entry for the path components, opens the array item it points
 * to, and joins the strings that the array's offsets lead to. Reads are bounds-checked and give an
 * empty optional when they do not fit, which the callers turn into one error for malformed data.
 */
#include "Platform/Bookmark.hpp"

#include "Platform/Error.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view magic = "book";
constexpr std::size_t headerFieldsSize = 16;
constexpr std::size_t declaredLengthPosition = 4;
// The last header word read starts here and ends at byte 16, which is why the header must be at
// least that long.
constexpr std::size_t dataAreaPosition = 12;

constexpr std::uint32_t tableMagic = 0xfffffffe;
// Within a table header, the code reads the marker at 4, the next table's offset at 12 and the
// entry count at 16. An entry holds its key at 0 and its item's offset at 4.
constexpr std::size_t tableHeaderSize = 20;
constexpr std::size_t tableEntrySize = 12;
// Real bookmarks chain one or two tables; the bound keeps overlapping tables in crafted data from costing more
// than a few passes over the bytes.
constexpr std::size_t maximumTableCount = 8;

constexpr std::uint32_t pathComponentsKey = 0x1004;
constexpr std::uint32_t stringType = 0x0101;
constexpr std::uint32_t arrayType = 0x0601;
constexpr std::size_t itemHeaderSize = 8;

constexpr long long corruptFileCode = 259;

[[noreturn]] void failAsMalformed() {
    throw Error(FileError::errorDomain, corruptFileCode,
                "The file couldn\u2019t be opened because it isn\u2019t in the correct format.");
}

// The payload is a view into the bookmark's bytes and is valid only as long as they are.
struct Item {
    std::uint32_t type;
    std::string_view payload;
};

// The bytes of one bookmark, every read checked against their end.
class BookmarkBytes {
public:
    explicit BookmarkBytes(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    std::optional<std::uint32_t> word(std::size_t position) const {
        if (position > bytes_.size() || bytes_.size() - position < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        // Words are little-endian, so the loop starts at the highest byte: 04 10 00 00 gives
        // 0x1004. The cast to unsigned keeps bytes from 0x80 up from being sign-extended into the
        // higher bits.
        for (std::size_t index = 4; index-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes_[position + index]);
        }
        return value;
    }

    std::optional<std::string_view> span(std::size_t position, std::size_t length) const {
        if (position > bytes_.size() || bytes_.size() - position < length) {
            return std::nullopt;
        }
        return bytes_.substr(position, length);
    }

private:
    std::string_view bytes_;
};

// Offsets inside the bookmark count from the start of its data area.
class DataArea {
public:
    DataArea(BookmarkBytes bytes, std::size_t start) : bytes_(bytes), start_(start) {}

    std::optional<std::uint32_t> word(std::uint64_t offset) const { return bytes_.word(position(offset)); }

    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return bytes_.span(position(offset), length).has_value();
    }

    std::optional<Item> item(std::uint32_t offset) const {
        auto length = word(offset);
        // Widened to 64 bits before adding, since an offset of 0xFFFFFFFC plus 4 would wrap to 0
        // in 32 bits and read the wrong word.
        auto type = word(std::uint64_t{offset} + 4);
        if (!length || !type) {
            return std::nullopt;
        }
        auto payload = bytes_.span(position(std::uint64_t{offset} + itemHeaderSize), *length);
        if (!payload) {
            return std::nullopt;
        }
        return Item{*type, *payload};
    }

private:
    std::size_t position(std::uint64_t offset) const {
        auto position = start_ + offset;
        // Positions past the end become one past the size, which `word` and `span` refuse. The
        // size itself would not do, as a span of length zero is accepted there.
        return position > bytes_.size() ? bytes_.size() + 1 : static_cast<std::size_t>(position);
    }

    BookmarkBytes bytes_;
    std::size_t start_;
};

DataArea dataArea(std::string_view data) {
    if (!data.starts_with(magic) || data.size() < headerFieldsSize) {
        failAsMalformed();
    }
    BookmarkBytes header(data);
    auto declaredLength = *header.word(declaredLengthPosition);
    auto start = *header.word(dataAreaPosition);
    if (declaredLength > data.size() || start < headerFieldsSize || start > declaredLength) {
        failAsMalformed();
    }
    // Bytes after the declared length are cut off, so no offset can reach them. The area may be
    // empty here; the search for a table then finds nothing and the read fails.
    return DataArea(BookmarkBytes(data.substr(0, declaredLength)), start);
}

bool isValidUtf8(std::string_view text) {
    std::int32_t index = 0;
    auto length = static_cast<std::int32_t>(text.size());
    while (index < length) {
        UChar32 character = 0;
        // Advances the index past one character and gives a negative value for an ill-formed
        // sequence.
        U8_NEXT(text.data(), index, length, character);
        if (character < 0) {
            return false;
        }
    }
    return true;
}

// A component names one folder or file: never empty, never a step up or in place, never two names in one.
bool isPathComponent(std::string_view component) {
    // The explicit length of 2 keeps the NUL in the set of refused characters; without it the view
    // would end before the NUL.
    return !component.empty() && component != "." && component != ".." &&
           component.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && isValidUtf8(component);
}

std::filesystem::path pathFromComponents(const DataArea& area, const Item& components) {
    // The payload is a list of four-byte offsets, one for each component. Requiring a multiple of
    // 4 lets the loop dereference each word unchecked.
    if (components.type != arrayType || components.payload.size() % 4 != 0) {
        failAsMalformed();
    }
    BookmarkBytes offsets(components.payload);
    std::string path;
    for (std::size_t position = 0; position < components.payload.size(); position += 4) {
        auto component = area.item(*offsets.word(position));
        if (!component || component->type != stringType || !isPathComponent(component->payload)) {
            failAsMalformed();
        }
        path += '/';
        path += component->payload;
    }
    // Components "Users", "a" and "b.txt" give "/Users/a/b.txt"; an empty array stands for the
    // root.
    return path.empty() ? std::filesystem::path("/") : std::filesystem::path(path);
}

// The offset of the path components' item, from the first table that lists it.
std::optional<std::uint32_t> pathComponentsOffset(const DataArea& area) {
    auto tableOffset = area.word(0);
    // Stops at an offset of 0, at one that cannot be read, or at the table bound, which also ends
    // a chain that loops back on itself.
    for (std::size_t tables = 0; tableOffset && *tableOffset != 0 && tables < maximumTableCount; ++tables) {
        std::uint64_t table = *tableOffset;
        auto tableMarker = area.word(table + 4);
        auto count = area.word(table + 16);
        // A marker that could not be read compares unequal and fails here too. Checking the room
        // for all entries at once makes the key reads below safe to dereference. A bad table ends
        // the search instead of being skipped.
        if (tableMarker != tableMagic || !count || !area.holds(table + tableHeaderSize, *count * tableEntrySize)) {
            return std::nullopt;
        }
        for (std::uint64_t index = 0; index < *count; ++index) {
            auto entry = table + tableHeaderSize + index * tableEntrySize;
            if (*area.word(entry) == pathComponentsKey) {
                return area.word(entry + 4);
            }
        }
        tableOffset = area.word(table + 12);
    }
    return std::nullopt;
}

} // namespace

// The components are views into the data, but the returned path holds its own copy, so the data
// need not outlive it.
Bookmark Bookmark::read(std::string_view data) {
    auto area = dataArea(data);
    auto offset = pathComponentsOffset(area);
    if (!offset) {
        failAsMalformed();
    }
    auto components = area.item(*offset);
    if (!components) {
        failAsMalformed();
    }
    return Bookmark{pathFromComponents(area, *components)};
}

std::filesystem::path Bookmark::resolve(std::string_view data) {
    auto path = read(data).path;
    auto quotedName = "The file \u201C" + path.filename().string() + "\u201D couldn\u2019t be opened";
    std::error_code error;
    // Does not follow a final symbolic link, so a bookmark of a link whose target is gone still
    // resolves.
    auto status = std::filesystem::symlink_status(path, error);
    // Tested before the error code, which can also be set for a missing file; in the other order,
    // that case would be reported as a failed read.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw FileError(FileError::Code::noSuchFile, quotedName + " because there is no such file.", path.string());
    }
    if (error) {
        throw FileError(FileError::Code::readFailed, quotedName + ": " + error.message(), path.string());
    }
    return path;
}

} // namespace platform
