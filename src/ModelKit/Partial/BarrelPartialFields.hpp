/*
 * Gives payload classes a common base that stores the container's fields and reads them in two
 * protected steps. A derived decode calls readBarrelFields, reads its own keys, then calls
 * readMaxMemberCount with the same reader. Until a step has run, its fields are empty, which looks
 * the same as a payload that lacked them.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/BarrelMemberPartial.hpp"
#include "ModelKit/Partial/PartialReader.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "Platform/Date.hpp"
#include "Platform/Url.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ModelKit {

// The container-level fields that the project and styleguide payloads share, read through the container's own
// keys. The payloads read their own level between the two steps, so the member limit comes last.
class BarrelPartialFields {
public:
    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<Barrel::Status>& status() const { return status_; }
    const std::optional<platform::Date>& createDate() const { return createDate_; }
    const std::optional<platform::Date>& updateDate() const { return updateDate_; }
    const std::optional<double>& densityScale() const { return densityScale_; }
    const std::optional<std::vector<BarrelMember::Partial>>& members() const { return members_; }
    const std::optional<platform::Url>& thumbnailURL() const { return thumbnailURL_; }
    const std::optional<std::int64_t>& maxMemberCount() const { return maxMemberCount_; }

    // Replaces the decoded limit; an empty argument clears it.
    void setMaxMemberCount(std::optional<std::int64_t> maxMemberCount) { maxMemberCount_ = maxMemberCount; }

protected:
    BarrelPartialFields() = default;

    void readBarrelFields(const PartialReader& barrelFields);
    void readMaxMemberCount(const PartialReader& barrelFields);

private:
    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    // Empty also when the status sent could not be read, so it does not prove that the key was
    // absent. The same holds for densityScale_.
    std::optional<Barrel::Status> status_;
    std::optional<platform::Date> createDate_;
    std::optional<platform::Date> updateDate_;
    std::optional<double> densityScale_;
    // No value means the key was absent or null; a list sent as [] gives an empty vector instead.
    std::optional<std::vector<BarrelMember::Partial>> members_;
    std::optional<platform::Url> thumbnailURL_;
    std::optional<std::int64_t> maxMemberCount_;
};

} // namespace ModelKit
