/*
 * Creates, reads and writes a section, which refers to its screens and its parent by identifier
 * only. Decoding gathers the values and hands them to the factory. The reference to the owning
 * project is set elsewhere, so a fresh section has none until a project takes it in.
 */
#include "ModelKit/Workspace/Section.hpp"

namespace ModelKit {

std::shared_ptr<Section> Section::make(Identifier identifier, std::string name, std::optional<std::string> description,
                                       std::vector<Identifier> screenIdentifiers, std::optional<std::string> order,
                                       std::optional<Identifier> parentSectionIdentifier) {
    std::shared_ptr<Section> section(new Section());
    section->identifier = std::move(identifier);
    section->name = std::move(name);
    section->description = std::move(description);
    section->screenIdentifiers = std::move(screenIdentifiers);
    section->order = std::move(order);
    section->parentSectionIdentifier = std::move(parentSectionIdentifier);
    return section;
}

std::shared_ptr<Section> Section::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    // The list of screens is required, so an empty section must still carry an empty list;
    // description, order and parent may be absent.
    auto screenIdentifiers = keys.decode<std::vector<Identifier>>(CodingKeys::screenIdentifiers);
    auto order = keys.decodeIfPresent<std::string>(CodingKeys::order);
    auto parentSectionIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::parentSectionIdentifier);
    // Nothing is constructed until the required keys have been read, so a failed read leaves no
    // half-filled section behind.
    return make(std::move(identifier), std::move(name), std::move(description), std::move(screenIdentifiers),
                std::move(order), std::move(parentSectionIdentifier));
}

void Section::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    // Written even when empty, which decoding relies on. The order is passed through as text and
    // is not interpreted here.
    keys.encode(CodingKeys::screenIdentifiers, screenIdentifiers);
    keys.encodeIfPresent(CodingKeys::order, order);
    encodeIdentifier(keys, CodingKeys::parentSectionIdentifier, parentSectionIdentifier);
}

} // namespace ModelKit
