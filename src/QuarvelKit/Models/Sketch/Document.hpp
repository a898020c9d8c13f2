#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/FontReference.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedTextStyle.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSymbol.hpp"
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The document-wide part of a Sketch document, its "document.json": swatches, fonts, shared styles and the local
// copies of library resources. Apart from the identifier, every list may be missing or malformed without failing
// the document, and list elements that fail to decode are passed over.
struct Document {
    std::string identifier;
    // The shared swatches; a document without any names its colour assets instead.
    std::vector<SharedSwatch> swatches;
    std::vector<FontReference> fontReferences;
    std::vector<SharedStyle> styles;
    std::vector<SharedTextStyle> textStyles;
    std::vector<ForeignSymbol> foreignSymbols;
    std::vector<ForeignSharedSwatch> foreignSwatches;
    std::vector<ForeignSharedStyle> foreignStyles;
    std::vector<ForeignSharedTextStyle> foreignTextStyles;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", assets = "assets",
                                          fontReferences = "fontReferences", styles = "layerStyles",
                                          textStyles = "layerTextStyles", foreignSymbols = "foreignSymbols",
                                          foreignSwatches = "foreignSwatches", foreignStyles = "foreignLayerStyles",
                                          foreignTextStyles = "foreignTextStyles", swatches = "sharedSwatches";
    };
    struct AssetsCodingKeys {
        static constexpr std::string_view colors = "colors", colorAssets = "colorAssets";
    };
    // The containers of shared swatches, layer styles and text styles.
    struct SharedObjectsCodingKeys {
        static constexpr std::string_view objects = "objects";
    };

    static Document decode(const platform::json::Decoder& decoder);

    // The swatches followed by the local copies of the library swatches.
    std::vector<SharedSwatch> allSwatches() const;
    // The shared text styles followed by the local copies of the library text styles.
    std::vector<SharedTextStyle> allTextStyles() const;
};

} // namespace QuarvelKit
