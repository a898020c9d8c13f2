/*
 * Supplies the identifiers and creation dates of new design-model objects: fixed ones in
 * deterministic mode, otherwise a local identifier and the current time.
 */
#include "QuarvelKit/QuarvelOptions.hpp"

#include <string>

namespace QuarvelKit {

ModelKit::Identifier QuarvelOptions::localIdentifier() const {
    if (contains(deterministicOutput)) {
        return ModelKit::Identifier(std::string(deterministicIdentifier));
    }
    return ModelKit::Identifier::local();
}

platform::Date QuarvelOptions::creationDate() const {
    return contains(deterministicOutput) ? testableDate : platform::Date::now();
}

} // namespace QuarvelKit
