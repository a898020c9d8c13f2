#pragma once

#include "Platform/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A property list read into plain values, from its XML or its binary form.
class PropertyList {
public:
    // Bytes, kept apart from texts.
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    // A reference to another object of a keyed archive.
    struct Uid {
        std::uint64_t value = 0;
        bool operator==(const Uid&) const = default;
    };
    using Array = std::vector<PropertyList>;
    // Members in the order the file lists them.
    using Dictionary = std::vector<std::pair<std::string, PropertyList>>;
    using Value = std::variant<std::string, std::int64_t, double, bool, Date, Data, Uid, Array, Dictionary>;

    // Property lists beyond these bounds are refused before they are parsed, in either form alike. Values count as
    // deep as they are nested, the top-level value at depth 1. Every value and every dictionary key is a node; a
    // binary list's shared values count once for each reference, since each place that refers to one gets a copy.
    // The node bound holds a few million records with some margin, and keeps a list read into memory under a few
    // hundred MB.
    static constexpr std::size_t maximumDepth = 128;
    static constexpr std::size_t maximumNodeCount = std::size_t{1} << 22;
    // A binary list's texts and data, counted the same way. An XML list's texts are its own bytes.
    static constexpr std::size_t maximumByteCount = std::size_t{64} << 20;

    Value value;

    // Nothing when the bytes are neither form of a property list or lie beyond the bounds. Texts are read whole, a NUL
    // character and what follows it included.
    static std::optional<PropertyList> parse(std::string_view bytes);

    const std::string* text() const;
    // An integer or a real.
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    const Array* array() const;
    const Dictionary* dictionary() const;
    // The member of a dictionary under the key; nothing for a missing key or a value that is no dictionary.
    const PropertyList* member(std::string_view key) const;
};

} // namespace platform
