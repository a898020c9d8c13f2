/*
 * Returns a library's identifier as a pointer into the value, without copying it.
 */
#include "QuarvelKit/Models/DocumentKind.hpp"

namespace QuarvelKit {

const std::string* DocumentKind::libraryIdentifier() const {
    auto library = std::get_if<Library>(&value);
    return library ? &library->identifier : nullptr;
}

} // namespace QuarvelKit
