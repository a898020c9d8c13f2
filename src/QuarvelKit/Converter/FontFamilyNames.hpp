#pragma once

#include "ModelKit/Design/TextStyle.hpp"
#include "Platform/SharedText.hpp"
#include "QuarvelKit/Models/Sketch/FontReference.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace QuarvelKit {

// The family names of the fonts a document's font references list, and the font names written with them. The first
// reference that lists a PostScript name (canonically equal texts count as one) gives its family.
class FontFamilyNames {
public:
    explicit FontFamilyNames(std::span<const FontReference> fontReferences);

    // The text style's font name as family (without blanks), "-" and weight, when a font reference lists that font
    // and the name has a weight part at all; otherwise none. "Foo-Bar-Baz" of the family "Foo Bar" gives
    // "FooBar-Baz".
    // Every text style of one font is given the same text.
    std::optional<platform::SharedText> adjustedFontName(const ModelKit::TextStyle& textStyle) const;
    std::optional<platform::SharedText> adjustedFontName(const std::string& fontName) const;

    // Gives the text style its adjusted font name, when there is one; whether that changed the name.
    bool adjustFontName(ModelKit::TextStyle& textStyle) const;

private:
    std::optional<std::string> freshlyAdjustedFontName(const std::string& fontName) const;

    std::unordered_map<std::string, std::string> familyNames_;
    // The adjusted names given so far, by the font name as the text style gave it: a long family name that many text
    // styles take is held once. A conversion runs on one thread.
    mutable std::unordered_map<std::string, platform::SharedText> adjustedFontNames_;
};

} // namespace QuarvelKit
