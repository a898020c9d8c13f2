#include "Platform/PropertyList.hpp"

#include "Platform/BinaryPropertyList.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>

namespace platform {

namespace {

constexpr std::string_view binaryMagic = "bplist00";

// Reads an XML property list's markup the way the property-list parser does, so that no construct hides elements
// from the nesting count that the parser then nests: double-quoted values inside tags, processing instructions and
// document type declarations are skipped as the parser skips them, and the scan stops where the parser would stop
// with an error.
class XmlMarkupScanner {
public:
    explicit XmlMarkupScanner(std::string_view text) : text_(text) {}

    struct Counts {
        std::size_t deepest = 0;
        std::size_t elements = 0;
    };

    // The deepest nesting of elements and the number of elements, counted without building them. Stops counting
    // once either limit is passed.
    Counts count(std::size_t depthLimit, std::size_t elementLimit) {
        std::size_t depth = 0;
        Counts counts;
        position_ = text_.find('<');
        while (position_ < text_.size() && counts.deepest <= depthLimit && counts.elements <= elementLimit) {
            ++position_;
            auto tag = nextTag();
            if (tag == Tag::unreadable) {
                break;
            }
            if (tag == Tag::closing) {
                depth = depth == 0 ? 0 : depth - 1;
            } else if (tag == Tag::opening) {
                counts.deepest = std::max(counts.deepest, ++depth);
                ++counts.elements;
            } else if (tag == Tag::selfClosing) {
                ++counts.elements;
            }
            position_ = text_.find('<', position_);
        }
        return counts;
    }

private:
    enum class Tag { opening, closing, selfClosing, skipped, unreadable };

    bool startsWith(std::string_view prefix) const { return text_.substr(position_).starts_with(prefix); }

    // Moves past the next double quote, from just after an opening one; false when there is none.
    bool skipQuoted() {
        position_ = text_.find('"', position_ + 1);
        if (position_ == std::string_view::npos) {
            position_ = text_.size();
            return false;
        }
        ++position_;
        return true;
    }

    // Moves to the first of the characters, passing over double-quoted values when asked to.
    bool findAny(std::string_view characters, bool skipsQuotes) {
        while (position_ < text_.size()) {
            if (skipsQuotes && text_[position_] == '"') {
                if (!skipQuoted()) {
                    return false;
                }
                continue;
            }
            if (characters.find(text_[position_]) != std::string_view::npos) {
                return true;
            }
            ++position_;
        }
        return false;
    }

    // Moves past the terminator, passing over double-quoted values when asked to.
    bool skipPast(std::string_view terminator, bool skipsQuotes) {
        while (position_ < text_.size()) {
            if (startsWith(terminator)) {
                position_ += terminator.size();
                return true;
            }
            if (skipsQuotes && text_[position_] == '"') {
                if (!skipQuoted()) {
                    return false;
                }
                continue;
            }
            ++position_;
        }
        return false;
    }

    // Reads the markup that starts just after a '<'.
    Tag nextTag() {
        if (startsWith("?")) {
            return skipPast("?>", true) ? Tag::skipped : Tag::unreadable;
        }
        if (startsWith("!--")) {
            position_ += 3;
            return skipPast("-->", false) ? Tag::skipped : Tag::unreadable;
        }
        if (startsWith("![CDATA[")) {
            position_ += 8;
            return skipPast("]]>", false) ? Tag::skipped : Tag::unreadable;
        }
        if (startsWith("!DOCTYPE")) {
            position_ += 8;
            return skipDocumentType() ? Tag::skipped : Tag::unreadable;
        }
        if (startsWith("!")) {
            return Tag::unreadable;
        }
        return elementTag();
    }

    bool skipDocumentType() {
        if (!findAny("[>", true)) {
            return false;
        }
        if (text_[position_] == '>') {
            ++position_;
            return true;
        }
        return skipPast("]>", true);
    }

    Tag elementTag() {
        bool isClosing = startsWith("/");
        if (!findAny(" \r\n\t<>", false) || (text_[position_] != '>' && !findAny("<>", true)) ||
            text_[position_] != '>') {
            return Tag::unreadable;
        }
        bool isSelfClosing = text_[position_ - 1] == '/';
        ++position_;
        if (isClosing) {
            return Tag::closing;
        }
        return isSelfClosing ? Tag::selfClosing : Tag::opening;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

BinaryPropertyList::Limits limits() {
    return {.maximumDepth = PropertyList::maximumDepth,
            .maximumNodeCount = PropertyList::maximumNodeCount,
            .maximumByteCount = PropertyList::maximumByteCount};
}

// Whether the XML parser may be handed the bytes: it frees what it built level by level, with no bound on the nesting,
// and every element it reads becomes a node of its own.
bool isWithinLimits(std::string_view bytes) {
    // The root element holds the top-level value and is no node.
    auto counts = XmlMarkupScanner(bytes).count(PropertyList::maximumDepth + 1, PropertyList::maximumNodeCount + 1);
    return counts.deepest <= PropertyList::maximumDepth + 1 && counts.elements <= PropertyList::maximumNodeCount + 1;
}

// A binary list is read by our own reader, which checks it whole first and reads every text by its length.
PropertyList convertBinary(const BinaryPropertyList& list, const BinaryPropertyList::Object& object) {
    using Kind = BinaryPropertyList::Kind;
    switch (object.kind) {
    case Kind::boolean:
        return {object.integer != 0};
    case Kind::integer:
        return {static_cast<std::int64_t>(object.integer)};
    case Kind::real:
        return {object.real};
    case Kind::date:
        return {Date::sinceReferenceDate(object.real)};
    case Kind::data:
        return {PropertyList::Data{
            std::string(reinterpret_cast<const char*>(object.contents.data()), object.contents.size())}};
    case Kind::asciiString:
    case Kind::utf16String:
        return {BinaryPropertyList::text(object)};
    case Kind::uid:
        return {PropertyList::Uid{object.integer}};
    case Kind::array: {
        PropertyList::Array elements;
        elements.reserve(object.count);
        for (std::uint64_t position = 0; position < object.count; ++position) {
            elements.push_back(convertBinary(list, list.element(object, position)));
        }
        return {std::move(elements)};
    }
    case Kind::dictionary: {
        PropertyList::Dictionary members;
        members.reserve(object.count);
        for (std::uint64_t position = 0; position < object.count; ++position) {
            members.emplace_back(BinaryPropertyList::text(list.element(object, position)),
                                 convertBinary(list, list.element(object, object.count + position)));
        }
        return {std::move(members)};
    }
    }
    return {std::string()};
}

std::optional<PropertyList> parseBinary(std::string_view bytes) {
    auto list = BinaryPropertyList::read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                         limits());
    if (!list) {
        return std::nullopt;
    }
    return convertBinary(*list, list->top());
}

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Raised when the parsed tree nests deeper than the bound. The conversion recurses once per level, so it keeps the
// bound itself rather than rely on the check before parsing to read the markup exactly as the parser does.
struct TooDeep {};

PropertyList convert(plist_t node, std::size_t depth);

// Walks the elements in order: the parser links them as a list, so fetching each by index would start from the first.
PropertyList::Array convertArray(plist_t node, std::size_t depth) {
    PropertyList::Array elements;
    elements.reserve(plist_array_get_size(node));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    while (true) {
        plist_t element = nullptr;
        plist_array_next_item(node, iterator, &element);
        if (element == nullptr) {
            return elements;
        }
        elements.push_back(convert(element, depth + 1));
    }
}

PropertyList::Dictionary convertDictionary(plist_t node, std::size_t depth) {
    PropertyList::Dictionary members;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
        if (value == nullptr) {
            return members;
        }
        members.emplace_back(key != nullptr ? std::string(key) : std::string(), convert(value, depth + 1));
    }
}

PropertyList convert(plist_t node, std::size_t depth) {
    if (depth > PropertyList::maximumDepth) {
        throw TooDeep{};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return {flag != 0};
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 unsigned bits; negative numbers come back in two's complement.
        uint64_t integer = 0;
        plist_get_uint_val(node, &integer);
        return {static_cast<std::int64_t>(integer)};
    }
    case PLIST_REAL: {
        double real = 0;
        plist_get_real_val(node, &real);
        return {real};
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return {std::string(text != nullptr ? text : "", text != nullptr ? length : 0)};
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return {Date::sinceReferenceDate(seconds + microseconds / 1e6)};
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PropertyList data{
            PropertyList::Data{std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0)}};
        std::free(bytes);
        return data;
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return {PropertyList::Uid{uid}};
    }
    case PLIST_ARRAY:
        return {convertArray(node, depth)};
    case PLIST_DICT:
        return {convertDictionary(node, depth)};
    case PLIST_NONE:
        break;
    }
    return {std::string()};
}

} // namespace

std::optional<PropertyList> PropertyList::parse(std::string_view bytes) {
    if (bytes.starts_with(binaryMagic)) {
        return parseBinary(bytes);
    }
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || !isWithinLimits(bytes)) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    if (parsed == nullptr) {
        return std::nullopt;
    }
    Node root(parsed);
    try {
        return convert(parsed, 1);
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

const std::string* PropertyList::text() const {
    return std::get_if<std::string>(&value);
}

const PropertyList::Array* PropertyList::array() const {
    return std::get_if<Array>(&value);
}

const PropertyList::Dictionary* PropertyList::dictionary() const {
    return std::get_if<Dictionary>(&value);
}

std::optional<double> PropertyList::number() const {
    if (auto integer = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*integer);
    }
    if (auto real = std::get_if<double>(&value)) {
        return *real;
    }
    return std::nullopt;
}

std::optional<bool> PropertyList::boolean() const {
    if (auto flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    return std::nullopt;
}

const PropertyList* PropertyList::member(std::string_view key) const {
    auto members = dictionary();
    if (members == nullptr) {
        return nullptr;
    }
    // A key written twice keeps its last value, as the platform's reader does.
    auto found =
        std::find_if(members->rbegin(), members->rend(), [&](const auto& entry) { return entry.first == key; });
    return found == members->rend() ? nullptr : &found->second;
}

} // namespace platform
