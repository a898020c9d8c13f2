#pragma once

#include <string>

namespace boost::json {
class value;
}

namespace platform::json {

// What the writer does with text that is not valid UTF-8.
enum class InvalidTextHandling { fail, replace };

// Compact JSON text: keys in insertion order, integers plain, doubles in their shortest round-trip form.
// Non-finite numbers fail with an EncodingError; so does invalid UTF-8 unless it is to be replaced by U+FFFD.
std::string write(const boost::json::value& value, InvalidTextHandling invalidText = InvalidTextHandling::fail);

} // namespace platform::json
