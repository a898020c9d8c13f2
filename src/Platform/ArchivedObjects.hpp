#pragma once

// The platform objects that older Sketch documents keep as Base64 keyed archives (fonts, colours, paragraph
// styles, URLs and whole attributed strings), reduced to the values the reader takes from them.

#include "Platform/Geometry.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

namespace json {
class Encoder;
}

struct ArchivedFontDescriptor {
    std::optional<std::string> postscriptName;
    double pointSize = 0;
};

struct ArchivedColor {
    // The colour-space model: 0 grey, 1 RGB; other values are other models.
    std::int64_t colorSpaceModel = -1;
    double whiteComponent = 0;
    double redComponent = 0;
    double greenComponent = 0;
    double blueComponent = 0;
    double alphaComponent = 1;
};

struct ArchivedParagraphStyle {
    // The platform's alignment number: 0 left, 1 center, 2 right, 3 justified, 4 natural.
    std::int64_t alignment = 4;
    double minimumLineHeight = 0;
};

struct ArchivedUrl {
    std::optional<std::string> absoluteString;
};

// An archived object of a class the reader does not turn into a value of its own.
struct ArchivedUnknownObject {
    std::string className;
};

class ArchiveValue;
using ArchiveDictionary = std::map<std::string, ArchiveValue, std::less<>>;
using ArchiveArray = std::vector<ArchiveValue>;

// One value of an unarchived object graph: plain values, the known platform objects, arrays and dictionaries.
class ArchiveValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::vector<std::uint8_t>,
                                 ArchivedFontDescriptor, ArchivedColor, ArchivedParagraphStyle, ArchivedUrl,
                                 ArchivedUnknownObject, std::shared_ptr<const ArchiveArray>,
                                 std::shared_ptr<const ArchiveDictionary>>;
    Storage storage;

    template <class T> const T* get() const { return std::get_if<T>(&storage); }
    const ArchiveDictionary* dictionary() const {
        auto held = get<std::shared_ptr<const ArchiveDictionary>>();
        return held ? held->get() : nullptr;
    }
    const ArchiveArray* array() const {
        auto held = get<std::shared_ptr<const ArchiveArray>>();
        return held ? held->get() : nullptr;
    }

    // The value as JSON, which holds only plain values, arrays and dictionaries: data and platform objects fail
    // with an EncodingError.
    void encode(json::Encoder& encoder) const;
};

// An attributed string: its plain text (UTF-8) and its attribute runs, each with its range in UTF-16 code units
// and its attribute map, in order.
struct AttributedString {
    struct Run {
        Range range;
        ArchiveDictionary attributes;
    };
    std::string string;
    std::vector<Run> runs;
};

// Each reads one root object of its class from keyed-archive bytes; nothing when the bytes are no keyed archive,
// the archive is damaged, or its root object is of another class.
std::optional<ArchivedFontDescriptor> unarchiveFontDescriptor(const std::vector<std::uint8_t>& bytes);
std::optional<ArchivedColor> unarchiveColor(const std::vector<std::uint8_t>& bytes);
std::optional<ArchivedParagraphStyle> unarchiveParagraphStyle(const std::vector<std::uint8_t>& bytes);
std::optional<ArchivedUrl> unarchiveUrl(const std::vector<std::uint8_t>& bytes);
std::optional<AttributedString> unarchiveAttributedString(const std::vector<std::uint8_t>& bytes);

// The same, read from the Base64 text of the archive (nothing when the text is no Base64 either). Documents repeat
// the same archived fonts, colours and paragraph styles hundreds of times, so each distinct text is unarchived once
// per process and its result reused, while the texts kept stay under a bound.
template <class Object> std::optional<Object> unarchiveBase64(std::string_view text);
template <> std::optional<ArchivedFontDescriptor> unarchiveBase64(std::string_view text);
template <> std::optional<ArchivedColor> unarchiveBase64(std::string_view text);
template <> std::optional<ArchivedParagraphStyle> unarchiveBase64(std::string_view text);
template <> std::optional<ArchivedUrl> unarchiveBase64(std::string_view text);
// An attributed string's text and attribute maps cost more to copy than to share: the result is the memo's own,
// immutable; null when the text holds no attributed string.
std::shared_ptr<const AttributedString> unarchiveSharedAttributedString(std::string_view text);

} // namespace platform
