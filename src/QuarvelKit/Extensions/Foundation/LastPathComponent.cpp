/*
 * Drops trailing slashes, then cuts after the last remaining one; the result points into the
 * caller's text, which must outlive it.
 */
#include "QuarvelKit/Extensions/Foundation/LastPathComponent.hpp"

namespace QuarvelKit {

std::string_view lastPathComponent(std::string_view text) {
    auto end = text.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return text.substr(0, 1);
    }
    auto trimmed = text.substr(0, end + 1);
    auto slash = trimmed.find_last_of('/');
    return slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace QuarvelKit
