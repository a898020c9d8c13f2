#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

#include "Platform/Text.hpp"

namespace QuarvelKit {

std::string styleIdentifier(std::string_view text) {
    // Each "[" in turn, up to the first "]" after it on its line. Neither bracket is ever part of a longer UTF-8
    // character, so the text is read byte by byte.
    for (auto open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        for (auto position = open + 1; position < text.size() && platform::text::lineEndSize(text, position) == 0;
             ++position) {
            if (text[position] == ']') {
                return std::string(text.substr(open + 1, position - open - 1));
            }
        }
    }
    return std::string(text);
}

} // namespace QuarvelKit
