#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A new random UUID in upper-case 8-4-4-4-12 text form.
std::string makeUuidString();

// Whether the text is a UUID in 8-4-4-4-12 text form, in either case.
bool isUuidString(std::string_view text);

// The length of a UUID's text form.
constexpr std::size_t uuidStringLength = 36;

// Writes a UUID of the same form from a sequence seeded once per process: never one this process made before, and
// cheap enough for identifiers made by the thousand that never leave the process.
void writeProcessUniqueUuidString(std::span<char, uuidStringLength> text);

} // namespace platform
