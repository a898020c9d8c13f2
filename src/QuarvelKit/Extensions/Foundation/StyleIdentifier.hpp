#pragma once

#include <string>
#include <string_view>

namespace QuarvelKit {

// The library-side identifier of a shared style or swatch, taken from the identifier that a document keeps for
// it: the text between the first "[" and the nearest "]" after it (within one line), else the text unchanged.
// ABC[DEF] gives DEF, [A][B] gives A, ABC gives ABC and ABC[] the empty text.
std::string styleIdentifier(std::string_view text);

} // namespace QuarvelKit
