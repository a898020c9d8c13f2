#pragma once

#include "ModelKit/Design/TextStyle.hpp"
#include "Platform/SharedText.hpp"
#include "QuarvelKit/Converter/FontFamilyNames.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace QuarvelKit {

// The names that the layers and links of a converted document refer to, looked up in the main document. Each list
// is indexed once, so that a lookup per layer costs no scan of the document; where several entries match, the
// first in document order gives the name, and canonically equal texts match. A style's name is held once, and shared
// by every layer of the style.
class NameIndex {
public:
    explicit NameIndex(const Source& source);

    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // The document's own shared text styles first, then its copies of library text styles by the library's
    // identifier of the style.
    std::optional<platform::SharedText> textStyleName(std::string_view identifier) const;
    // The document's own layer styles first, then its copies of library styles by either of their identifiers.
    std::optional<platform::SharedText> layerStyleName(std::string_view identifier) const;
    // The caller's name of the artboard when it has one, else the name of the first artboard, frame group or graphic
    // group with that identifier at the top level of a page. Every link to one screen shares its name.
    std::optional<platform::SharedText> artboardName(std::string_view identifier) const;
    // The text style's font name as the document's font references give it (see FontFamilyNames).
    std::optional<platform::SharedText> adjustedFontName(const ModelKit::TextStyle& textStyle) const {
        return fontFamilyNames_.adjustedFontName(textStyle);
    }

private:
    using NamesByKey = std::unordered_map<std::string, platform::SharedText>;

    // The caller's names, by identifier as given; absent when the caller named no artboard.
    std::optional<NamesByKey> suppliedArtboardNames_;
    NamesByKey textStyleNames_;
    NamesByKey layerStyleNames_;
    NamesByKey artboardNames_;
    FontFamilyNames fontFamilyNames_;
};

} // namespace QuarvelKit
