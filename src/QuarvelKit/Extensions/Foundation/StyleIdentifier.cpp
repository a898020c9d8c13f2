#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

#include "Platform/Text.hpp"

namespace QuarvelKit {

std::string styleIdentifier(std::string_view text) {
    // Each "[" in turn, up to the first "]" after it on its line. Neither bracket is ever part of a longer UTF-8
    // character, so the text is read byte by byte. Where a line holds no "]" after a "[", it holds none after a later
    // "[" either: the search goes on past the line's end, so that no byte is read twice.
    auto open = text.find('[');
    while (open != std::string_view::npos) {
        auto position = open + 1;
        while (position < text.size() && text[position] != ']' && platform::text::lineEndSize(text, position) == 0) {
            ++position;
        }
        if (position == text.size()) {
            break;
        }
        if (text[position] == ']') {
            return std::string(text.substr(open + 1, position - open - 1));
        }
        open = text.find('[', position + platform::text::lineEndSize(text, position));
    }
    return std::string(text);
}

} // namespace QuarvelKit
