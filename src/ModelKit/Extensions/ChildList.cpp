/*
 * Reports a list's failures by name: a null element as an exception callers can catch, the two
 * programming errors by ending the program.
 */
#include "ModelKit/Extensions/ChildList.hpp"

#include "Platform/FatalError.hpp"

namespace ModelKit {

// The name is copied, so the error may outlive the view it was given.
NullChildError::NullChildError(std::string_view listName)
    : std::invalid_argument("The list " + std::string(listName) + " cannot hold a null element."), listName_(listName) {
}

namespace detail {

void failUnsharedOwner(std::string_view listName) noexcept {
    platform::fatalError("The list " + std::string(listName) +
                         " was linked by an owner that no shared_ptr holds: its children would point at nothing.");
}

void failNestedChange(std::string_view listName) noexcept {
    platform::fatalError("The list " + std::string(listName) + " was changed from within a change of itself.");
}

} // namespace detail

} // namespace ModelKit
