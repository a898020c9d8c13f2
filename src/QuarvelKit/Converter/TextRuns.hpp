#pragma once

#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The text styles of a text layer as the converter uses them, each with the range of its run in UTF-16 code units
// of the content: runs lose the whitespace at their ends and disappear when nothing else is left, runs set in an
// excluded font take the font of the text around them, adjacent equal runs become one, and a last single character
// that differs only in letter spacing joins the run before it. Styles without a range each cover the whole text
// when no style has one, and are dropped otherwise; so are ranges outside the content.
std::vector<TextStyle> cleanedTextStyles(std::string_view content, std::vector<TextStyle> textStyles,
                                         std::span<const std::string_view> excludedFontNames);

} // namespace QuarvelKit
