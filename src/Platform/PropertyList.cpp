#include "Platform/PropertyList.hpp"

#include "Platform/BinaryPropertyListLimits.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>

namespace platform {

namespace {

constexpr std::string_view binaryMagic = "bplist00";

// The deepest nesting of elements in an XML property list, counted without parsing it; comments, character data,
// declarations and processing instructions hide no elements. Stops counting once the limit is passed.
std::size_t xmlNestingDepth(std::string_view text, std::size_t limit) {
    auto skipPast = [&](std::size_t from, std::string_view terminator) {
        auto found = text.find(terminator, from);
        return found == std::string_view::npos ? text.size() : found + terminator.size();
    };
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t position = text.find('<');
    while (position < text.size() && deepest <= limit) {
        auto rest = text.substr(position);
        if (rest.starts_with("<!--")) {
            position = skipPast(position + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            position = skipPast(position + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            position = skipPast(position + 2, "?>");
        } else if (rest.starts_with("<!")) {
            position = skipPast(position + 2, ">");
        } else if (rest.starts_with("</")) {
            depth = depth == 0 ? 0 : depth - 1;
            position = skipPast(position + 2, ">");
        } else {
            auto end = skipPast(position + 1, ">");
            bool selfClosing = end >= 2 && text[end - 1] == '>' && text[end - 2] == '/';
            if (!selfClosing) {
                deepest = std::max(deepest, ++depth);
            }
            position = end;
        }
        position = text.find('<', position);
    }
    return deepest;
}

// Whether the parser may be handed the bytes: its recursion has no bound of its own, and a binary property list may
// refer to one value from many places, which the parser copies into each.
bool isWithinLimits(std::string_view bytes) {
    if (bytes.starts_with(binaryMagic)) {
        BinaryPropertyListLimits limits{.maximumDepth = PropertyList::maximumDepth,
                                        .maximumNodeCount = PropertyList::maximumNodeCount};
        return limits.admits(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // The root element holds the top-level value.
    return xmlNestingDepth(bytes, PropertyList::maximumDepth + 1) <= PropertyList::maximumDepth + 1;
}

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

PropertyList convert(plist_t node);

PropertyList::Array convertArray(plist_t node) {
    PropertyList::Array elements;
    uint32_t count = plist_array_get_size(node);
    elements.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        elements.push_back(convert(plist_array_get_item(node, index)));
    }
    return elements;
}

PropertyList::Dictionary convertDictionary(plist_t node) {
    PropertyList::Dictionary members;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (value == nullptr) {
            std::free(key);
            break;
        }
        members.emplace_back(key != nullptr ? std::string(key) : std::string(), convert(value));
        std::free(key);
    }
    std::free(iterator);
    return members;
}

PropertyList convert(plist_t node) {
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
        return {convertArray(node)};
    case PLIST_DICT:
        return {convertDictionary(node)};
    case PLIST_NONE:
        break;
    }
    return {std::string()};
}

} // namespace

std::optional<PropertyList> PropertyList::parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || !isWithinLimits(bytes)) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    if (parsed == nullptr) {
        return std::nullopt;
    }
    Node root(parsed);
    return convert(parsed);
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
