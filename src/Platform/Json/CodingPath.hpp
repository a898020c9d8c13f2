#pragma once

#include <string>
#include <vector>

namespace platform::json {

// A coding path as text: pages[0].layers[3].frame
std::string codingPathText(const std::vector<std::string>& components);

} // namespace platform::json
