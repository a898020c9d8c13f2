#pragma once

#include <string>
#include <string_view>

namespace boost::json {
class value;
}

namespace platform::json {

// What the writer does with text that is not valid UTF-8.
enum class InvalidTextHandling { fail, replace };

// Compact JSON text: keys in insertion order, integers plain, doubles in their shortest round-trip form.
// Non-finite numbers fail with an EncodingError; so does invalid UTF-8 unless it is to be replaced by U+FFFD.
std::string write(const boost::json::value& value, InvalidTextHandling invalidText = InvalidTextHandling::fail);

// Whether the bytes are well-formed UTF-8, by the same rule the writer applies.
bool isValidUTF8(std::string_view text);

} // namespace platform::json
