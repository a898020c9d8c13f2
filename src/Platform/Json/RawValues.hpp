/*
 * Converts enumeration values to strings or integers and back, at compile time or at run time.
 * Each enumeration's table is a specialisation of one variable template; the free functions at the
 * end search it linearly and accept only enumerations that have one.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform::json {

// One table per enumeration gives both directions of its raw values.
template <class Enum, class Raw, std::size_t Count> struct RawValueTable {
    using RawType = Raw;
    std::array<std::pair<Enum, Raw>, Count> entries;

    constexpr Raw rawValue(Enum value) const {
        for (const auto& entry : entries) {
            if (entry.first == value) {
                return entry.second;
            }
        }
        // A value without an entry gets the first entry's raw value, so reordering entries can
        // change results.
        return entries.front().second;
    }

    // If entries share a raw value, the earliest wins; an unlisted raw value gives nothing.
    constexpr std::optional<Enum> value(Raw raw) const {
        for (const auto& entry : entries) {
            if (entry.second == raw) {
                return entry.first;
            }
        }
        return std::nullopt;
    }
};

// The table keeps views of the text, which must outlive it, as string literals do.
template <class Enum, std::size_t Count>
constexpr auto stringRawValues(const std::pair<Enum, std::string_view> (&entries)[Count]) {
    RawValueTable<Enum, std::string_view, Count> table{};
    for (std::size_t index = 0; index < Count; ++index) {
        table.entries[index] = entries[index];
    }
    return table;
}

template <class Enum, std::size_t Count>
constexpr auto integerRawValues(const std::pair<Enum, std::int64_t> (&entries)[Count]) {
    RawValueTable<Enum, std::int64_t, Count> table{};
    for (std::size_t index = 0; index < Count; ++index) {
        table.entries[index] = entries[index];
    }
    return table;
}

struct NoRawValues {};

// Specialise next to an enumeration: template <> inline constexpr auto rawValues<E> = stringRawValues<E>({...});
template <class Enum> inline constexpr auto rawValues = NoRawValues{};

// An unspecialised enumeration still has the NoRawValues placeholder, which fails this test.
template <class Enum>
concept HasRawValues = std::is_enum_v<Enum> && !std::is_same_v<std::remove_cvref_t<decltype(rawValues<Enum>)>, NoRawValues>;

template <HasRawValues Enum> constexpr auto rawValue(Enum value) { return rawValues<Enum>.rawValue(value); }

template <HasRawValues Enum, class Raw> constexpr std::optional<Enum> fromRawValue(const Raw& raw) {
    return rawValues<Enum>.value(raw);
}

} // namespace platform::json
