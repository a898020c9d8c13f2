#pragma once

#include "ModelKit/Design/TextStyle.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/FontReference.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace QuarvelKit {

// The names that design layers, links and collections carry in place of the Sketch references and layout marks
// behind them. Every lookup scans the main document's lists in document order, takes the first match and compares
// whole texts; a reference that matches nothing gives no name.

// The name of the shared text style a text layer refers to: the document's own text styles first, then its copies
// of library text styles, which match only by the library's identifier of the style.
std::optional<std::string> textStyleName(std::string_view identifier, const Document& document);

// The name of the shared layer style a layer refers to: the document's own styles first, then its copies of library
// styles, which match by the copy's own identifier or by the library's identifier of the style.
std::optional<std::string> layerStyleName(std::string_view identifier, const Document& document);

// The name of the artboard a prototype connection leads to: the caller's names of artboards when they hold the
// identifier, else the first artboard, frame group or graphic group at the top level of a page with that identifier.
std::optional<std::string> artboardName(std::string_view identifier, const Source& source);

// The text style's font name as family (without blanks), "-" and weight, when a font reference of the document lists
// that font and the name has a weight part at all; otherwise none. "Foo-Bar-Baz" of the family "Foo Bar" gives
// "FooBar-Baz".
std::optional<std::string> adjustedFontName(const ModelKit::TextStyle& textStyle,
                                            std::span<const FontReference> fontReferences);

// Gives the text style its adjusted font name, when there is one; whether that changed the name.
bool adjustFontName(ModelKit::TextStyle& textStyle, std::span<const FontReference> fontReferences);

// The name of the screen or component made from the layer: its name without the "-g-" prefix, reduced to the last
// path component when asked, cut to at most 100 UTF-16 code units, and "Untitled" when nothing remains. A cut that
// would split a character outside the basic plane falls before that character, so that a long name ending in an
// emoji keeps its text.
std::string versionCollectionName(const Layer& layer, bool usingLastPathComponent);

} // namespace QuarvelKit
