/*
 * Joins path components with dots, leaving the dot out before a bracketed index, so "pages",
 * "[0]", "frame" give pages[0].frame.
 */
#include "Platform/Json/CodingPath.hpp"

namespace platform::json {

std::string codingPathText(const std::vector<std::string>& components) {
    std::string text;
    for (const auto& component : components) {
        if (!text.empty() && (component.empty() || component.front() != '[')) {
            text += '.';
        }
        text += component;
    }
    return text;
}

} // namespace platform::json
