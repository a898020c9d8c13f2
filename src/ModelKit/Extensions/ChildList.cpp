#include "ModelKit/Extensions/ChildList.hpp"

namespace ModelKit {

NullChildError::NullChildError(std::string_view listName)
    : std::invalid_argument("The list " + std::string(listName) + " cannot hold a null element."), listName_(listName) {
}

} // namespace ModelKit
