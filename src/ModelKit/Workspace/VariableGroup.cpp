/*
 * Builds, reads and writes one group of variables on its own, without its place in a collection.
 * Neither make nor decode sets the back reference, which stays empty until a collection takes the
 * group in. The parent is carried only as an identifier and is not looked up here.
 */
#include "ModelKit/Workspace/VariableGroup.hpp"

namespace ModelKit {

std::shared_ptr<VariableGroup> VariableGroup::make(Identifier identifier, std::string name,
                                                   std::optional<std::string> description,
                                                   std::vector<std::shared_ptr<Variable>> variables, std::string order,
                                                   std::optional<Identifier> parentIdentifier, bool manuallyOrdered) {
    auto group = std::make_shared<VariableGroup>();
    group->identifier = std::move(identifier);
    group->name = std::move(name);
    group->description = std::move(description);
    // Only the pointers move: the group shares its variables with whoever else holds them, so a
    // change made through one holder shows in the others.
    group->variables = std::move(variables);
    group->order = std::move(order);
    group->parentIdentifier = std::move(parentIdentifier);
    group->manuallyOrdered = manuallyOrdered;
    return group;
}

std::shared_ptr<VariableGroup> VariableGroup::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto group = std::make_shared<VariableGroup>();
    group->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    group->name = keys.decode<std::string>(CodingKeys::name);
    group->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    // The list is required, unlike the description and parent, so a group without variables still
    // needs its key with an empty array.
    group->variables = keys.decode<std::vector<std::shared_ptr<Variable>>>(CodingKeys::variables);
    group->order = keys.decode<std::string>(CodingKeys::order);
    group->parentIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::parentIdentifier);
    // An absent flag means false, the same as the member's default.
    group->manuallyOrdered = keys.decodeIfPresent<bool>(CodingKeys::manuallyOrdered).value_or(false);
    return group;
}

void VariableGroup::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    keys.encode(CodingKeys::variables, variables);
    keys.encode(CodingKeys::order, order);
    encodeIdentifier(keys, CodingKeys::parentIdentifier, parentIdentifier);
    keys.encode(CodingKeys::manuallyOrdered, manuallyOrdered);
}

} // namespace ModelKit
