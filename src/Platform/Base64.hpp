#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Standard Base64 with padding; any other character, line breaks included, fails. Decoding is in two steps, so that
// the bytes can go straight into the memory that keeps them: the number of bytes the text decodes into, or nothing
// when its length or padding is wrong; then the bytes, written into exactly that many, or false when a character is
// outside the alphabet or the bits that the padding leaves over are not zero.
std::optional<std::size_t> decodedBase64Size(std::string_view text);
bool decodeBase64(std::string_view text, std::span<std::uint8_t> bytes);

} // namespace platform
