#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Date.hpp"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace QuarvelKit {

// The converter's switches, known as Quarvel::Options: a set of bits over a signed 64-bit raw value. Bits without a
// name are kept as given and change nothing.
struct QuarvelOptions {
    // Colour channels become whole numbers on the scale 0 to 255.
    static const QuarvelOptions roundColors;
    // Design layers keep their whole slash-separated name.
    static const QuarvelOptions keepGroupedLayerNames;
    // A requested symbol master becomes a component instead of a screen.
    static const QuarvelOptions convertSymbolsToComponents;
    // A left or natural text alignment becomes no alignment.
    static const QuarvelOptions ignoreLeftTextAlignment;
    // Read by nothing; kept so that callers may pass it.
    static const QuarvelOptions preferPluginExportProperties;
    // A group detached from a symbol instance keeps its own name.
    static const QuarvelOptions useSymbolInstanceNames;
    // Component names keep their group path.
    static const QuarvelOptions keepGroupedSymbolNames;
    // Colours and text styles come from the library documents instead of the document's copies of them.
    static const QuarvelOptions exportColorsAndTextStylesFromLibraryPaths;
    // Every identifier the converter makes is the fixed deterministicIdentifier and every creation date is
    // testableDate, so that two conversions of one document give identical output.
    static const QuarvelOptions deterministicOutput;

    static constexpr std::string_view deterministicIdentifier = "MACOS-00000000-0000-0000-0000-000000000000";
    static constexpr platform::Date testableDate = platform::Date::sinceReferenceDate(0);

    std::int64_t rawValue = 0;

    constexpr QuarvelOptions() = default;
    constexpr explicit QuarvelOptions(std::int64_t rawValue) : rawValue(rawValue) {}
    constexpr QuarvelOptions(std::initializer_list<QuarvelOptions> members) {
        for (auto member : members) {
            rawValue |= member.rawValue;
        }
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(QuarvelOptions members) const { return (rawValue & members.rawValue) == members.rawValue; }
    constexpr void insert(QuarvelOptions members) { rawValue |= members.rawValue; }
    constexpr void remove(QuarvelOptions members) { rawValue &= ~members.rawValue; }

    friend constexpr QuarvelOptions operator|(QuarvelOptions first, QuarvelOptions second) {
        return QuarvelOptions(first.rawValue | second.rawValue);
    }
    friend constexpr QuarvelOptions operator&(QuarvelOptions first, QuarvelOptions second) {
        return QuarvelOptions(first.rawValue & second.rawValue);
    }
    friend constexpr QuarvelOptions operator^(QuarvelOptions first, QuarvelOptions second) {
        return QuarvelOptions(first.rawValue ^ second.rawValue);
    }
    friend constexpr QuarvelOptions operator-(QuarvelOptions first, QuarvelOptions second) {
        return QuarvelOptions(first.rawValue & ~second.rawValue);
    }
    friend constexpr bool operator==(QuarvelOptions, QuarvelOptions) = default;

    // The identifier of a new design-model object: a new local identifier, or the fixed one in deterministic mode.
    ModelKit::Identifier localIdentifier() const;
    // The creation date of a new version: now, or the reference date in deterministic mode.
    platform::Date creationDate() const;
};

inline constexpr QuarvelOptions QuarvelOptions::roundColors = QuarvelOptions(1);
inline constexpr QuarvelOptions QuarvelOptions::keepGroupedLayerNames = QuarvelOptions(2);
inline constexpr QuarvelOptions QuarvelOptions::convertSymbolsToComponents = QuarvelOptions(4);
inline constexpr QuarvelOptions QuarvelOptions::ignoreLeftTextAlignment = QuarvelOptions(8);
inline constexpr QuarvelOptions QuarvelOptions::preferPluginExportProperties = QuarvelOptions(16);
inline constexpr QuarvelOptions QuarvelOptions::useSymbolInstanceNames = QuarvelOptions(32);
inline constexpr QuarvelOptions QuarvelOptions::keepGroupedSymbolNames = QuarvelOptions(64);
inline constexpr QuarvelOptions QuarvelOptions::exportColorsAndTextStylesFromLibraryPaths = QuarvelOptions(128);
inline constexpr QuarvelOptions QuarvelOptions::deterministicOutput = QuarvelOptions(1024);

} // namespace QuarvelKit
