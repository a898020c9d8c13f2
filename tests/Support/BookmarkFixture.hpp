#pragma once

// Writes bookmark data in the platform's binary layout for tests: a 48-byte "book" header, then the data area, which
// begins with the offset of the first table of contents; items are a length, a type and a payload padded to four
// bytes, and every offset counts from the start of the data area.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixture {

class BookmarkBuilder {
public:
    static constexpr std::uint32_t stringType = 0x0101;
    static constexpr std::uint32_t dataType = 0x0201;
    static constexpr std::uint32_t integerType = 0x0304;
    static constexpr std::uint32_t arrayType = 0x0601;
    static constexpr std::uint32_t urlType = 0x0901;

    static constexpr std::uint32_t pathComponentsKey = 0x1004;
    static constexpr std::uint32_t fileIdentifiersKey = 0x1005;
    static constexpr std::uint32_t volumePathKey = 0x2002;
    static constexpr std::uint32_t volumeURLKey = 0x2005;
    static constexpr std::uint32_t displayNameKey = 0xf017;
    // A key whose text is an item of its own: the high bit marks the rest as that item's offset.
    static constexpr std::uint32_t textKeyFlag = 0x80000000;

    static constexpr std::size_t headerSize = 48;

    using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    BookmarkBuilder() : area_(4, '\0') {}

    std::uint32_t item(std::uint32_t type, std::string_view payload) {
        auto offset = static_cast<std::uint32_t>(area_.size());
        appendWord(area_, static_cast<std::uint32_t>(payload.size()));
        appendWord(area_, type);
        area_ += payload;
        area_.append((4 - area_.size() % 4) % 4, '\0');
        return offset;
    }

    std::uint32_t string(std::string_view text) { return item(stringType, text); }

    std::uint32_t integer(std::uint64_t value) {
        std::string payload;
        appendWord(payload, static_cast<std::uint32_t>(value));
        appendWord(payload, static_cast<std::uint32_t>(value >> 32));
        return item(integerType, payload);
    }

    std::uint32_t array(const std::vector<std::uint32_t>& offsets) {
        std::string payload;
        for (auto offset : offsets) {
            appendWord(payload, offset);
        }
        return item(arrayType, payload);
    }

    std::uint32_t pathComponents(const std::vector<std::string>& components) {
        std::vector<std::uint32_t> offsets;
        for (const auto& component : components) {
            offsets.push_back(string(component));
        }
        return array(offsets);
    }

    // A table of contents, chained to the table at the next offset (0: the last table).
    std::uint32_t table(const Entries& entries, std::uint32_t next = 0, std::uint32_t marker = 0xfffffffe) {
        auto offset = static_cast<std::uint32_t>(area_.size());
        appendWord(area_, static_cast<std::uint32_t>(16 + entries.size() * 12));
        appendWord(area_, marker);
        appendWord(area_, 1);
        appendWord(area_, next);
        appendWord(area_, static_cast<std::uint32_t>(entries.size()));
        for (const auto& [key, itemOffset] : entries) {
            appendWord(area_, key);
            appendWord(area_, itemOffset);
            appendWord(area_, 0);
        }
        return offset;
    }

    // The whole bookmark, whose data area names the first table.
    std::string data(std::uint32_t firstTable) const {
        std::string area = area_;
        for (std::size_t index = 0; index < 4; ++index) {
            area[index] = static_cast<char>((firstTable >> (8 * index)) & 0xff);
        }
        std::string bytes = "book";
        appendWord(bytes, static_cast<std::uint32_t>(headerSize + area.size()));
        appendWord(bytes, 0x10040000);
        appendWord(bytes, static_cast<std::uint32_t>(headerSize));
        bytes.append(headerSize - bytes.size(), '\0');
        return bytes + area;
    }

    static void appendWord(std::string& bytes, std::uint32_t value) {
        for (int index = 0; index < 4; ++index) {
            bytes += static_cast<char>((value >> (8 * index)) & 0xff);
        }
    }

    static void writeWord(std::string& bytes, std::size_t position, std::uint32_t value) {
        for (std::size_t index = 0; index < 4; ++index) {
            bytes[position + index] = static_cast<char>((value >> (8 * index)) & 0xff);
        }
    }

private:
    std::string area_;
};

// A bookmark of the file at the absolute path, with the items a saved bookmark carries beside its path.
inline std::string bookmarkData(const std::filesystem::path& path) {
    BookmarkBuilder builder;
    std::vector<std::string> components;
    for (const auto& component : path.relative_path()) {
        components.push_back(component.string());
    }
    auto fileIdentifiers = builder.array({builder.integer(2), builder.integer(131072)});
    auto pathComponents = builder.pathComponents(components);
    auto volumePath = builder.string("/");
    auto volumeURL = builder.item(BookmarkBuilder::urlType, "file:///");
    auto displayName = builder.string(path.filename().string());
    auto textKey = builder.string("NSURLDocumentIdentifierKey");
    auto documentIdentifier = builder.integer(42);
    auto table = builder.table({
        {BookmarkBuilder::fileIdentifiersKey, fileIdentifiers},
        {BookmarkBuilder::textKeyFlag | textKey, documentIdentifier},
        {BookmarkBuilder::pathComponentsKey, pathComponents},
        {BookmarkBuilder::volumePathKey, volumePath},
        {BookmarkBuilder::volumeURLKey, volumeURL},
        {BookmarkBuilder::displayNameKey, displayName},
    });
    return builder.data(table);
}

} // namespace fixture
