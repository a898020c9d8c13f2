/*
 * Makes, reads and writes the short record of a linked project, a flat object of four keys with no
 * links to other model objects.
 */
#include "ModelKit/Workspace/StyleguideLinkedProject.hpp"

namespace ModelKit {

using platform::Date;

std::shared_ptr<Styleguide::LinkedProject> Styleguide::LinkedProject::make(Identifier identifier, std::string name,
                                                                           Date updateDate,
                                                                           std::optional<Barrel::Kind> kind) {
    std::shared_ptr<LinkedProject> project(new LinkedProject());
    project->identifier = std::move(identifier);
    project->name = std::move(name);
    project->updateDate = updateDate;
    project->kind = kind;
    return project;
}

std::shared_ptr<Styleguide::LinkedProject> Styleguide::LinkedProject::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<LinkedProject> project(new LinkedProject());
    // The identifier, name and date are required: if one is missing or unreadable, decode throws
    // and no record is returned. Only the kind below may fail quietly.
    project->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    project->name = keys.decode<std::string>(CodingKeys::name);
    project->updateDate = keys.decode<Date>(CodingKeys::updateDate);
    project->kind = keys.decodeLeniently<Barrel::Kind>(CodingKeys::kind);
    return project;
}

void Styleguide::LinkedProject::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::updateDate, updateDate);
    // An absent kind leaves "type" out, so a record whose "type" could not be read loses that key
    // when it is written back.
    keys.encodeIfPresent(CodingKeys::kind, kind);
}

} // namespace ModelKit
