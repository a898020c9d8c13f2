#pragma once

#include <string_view>

namespace QuarvelKit {

// The platform's last path component of a slash-separated text: the part after the last "/", trailing "/"
// characters ignored. "a/b/c" gives "c", "a/b/" gives "b", "abc" stays "abc", "//" gives "/" and "" stays "". A view
// into the text.
std::string_view lastPathComponent(std::string_view text);

} // namespace QuarvelKit
