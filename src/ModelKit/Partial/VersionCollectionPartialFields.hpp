#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Partial/PartialReader.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// The collection-level fields that the screen and component payloads share, read through the collection's own
// keys before each payload reads its own.
class VersionCollectionPartialFields {
public:
    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::shared_ptr<Version>& latestVersion() const { return latestVersion_; }

protected:
    VersionCollectionPartialFields() = default;

    void readVersionCollectionFields(const PartialReader& collectionFields);

private:
    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::shared_ptr<Version> latestVersion_;
};

} // namespace ModelKit
