/*
 * Builds, reads and writes a collection of modes and grouped variables, and keeps the values of
 * those variables tied to the collection's own mode objects. Both make and decode fill the fields,
 * link the groups through setGroups and then run pointValuesAtOwnModes, which needs modes and
 * groups in place. That pass changes the shared value objects themselves, so everyone holding one
 * sees the new mode. Later changes to the groups or modes do not repeat it.
 */
#include "ModelKit/Workspace/VariableCollection.hpp"

#include <algorithm>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
// A value names its mode either by the mode's identifier or, in the pair form, by its mode identifier and name;
// the collection's mode is found by whichever of the two the value carries. An absent identity matches nothing,
// so a value without a mode keeps none and modes without identifiers are not all taken for the first of them.
std::shared_ptr<VariableMode> ownMode(const VariableCollection::Modes& modes, const VariableMode& mode) {
    auto isOwnMode = [&mode](const std::shared_ptr<VariableMode>& candidate) {
        // The identifier decides alone when it is present: if no candidate has it, the value's
        // mode identifier is not tried as a second chance.
        if (mode.identifier) {
            return candidate->identifier == mode.identifier;
        }
        return mode.modeIdentifier && candidate->modeIdentifier == mode.modeIdentifier;
    };
    // Where several modes share an identity, the first in the collection's order wins.
    auto found = std::find_if(modes.begin(), modes.end(), isOwnMode);
    return found == modes.end() ? nullptr : *found;
}
} // namespace

std::shared_ptr<VariableCollection::Library> VariableCollection::Library::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto library = std::make_shared<Library>();
    library->name = keys.decode<std::string>(CodingKeys::name);
    return library;
}

void VariableCollection::Library::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
}

std::shared_ptr<VariableCollection> VariableCollection::make(Fields fields) {
    // The shared owner has to exist before setGroups runs, because the groups refer back to the
    // collection weakly and a weak reference needs one. The constructor is private, so
    // std::make_shared cannot be used here.
    std::shared_ptr<VariableCollection> collection(new VariableCollection());
    collection->identifier = std::move(fields.identifier);
    collection->name = std::move(fields.name);
    collection->description = std::move(fields.description);
    collection->modes = std::move(fields.modes);
    collection->setGroups(std::move(fields.groups));
    collection->sourceIdentifier = std::move(fields.sourceIdentifier);
    collection->isRemote = fields.isRemote;
    collection->order = std::move(fields.order);
    collection->library = std::move(fields.library);
    collection->pointValuesAtOwnModes();
    return collection;
}

std::shared_ptr<VariableCollection> VariableCollection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<VariableCollection> collection(new VariableCollection());
    collection->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    collection->name = keys.decode<std::string>(CodingKeys::name);
    collection->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    collection->modes = keys.decode<Modes>(CodingKeys::modes);
    collection->setGroups(keys.decode<Groups>(CodingKeys::groups));
    collection->sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    // A missing flag reads as false, yet encode writes it every time, so a document without the
    // key gains it when written again.
    collection->isRemote = keys.decodeIfPresent<bool>(CodingKeys::isRemote).value_or(false);
    collection->order = keys.decode<std::string>(CodingKeys::order);
    collection->library = keys.decodeIfPresent<std::shared_ptr<Library>>(CodingKeys::library);
    collection->pointValuesAtOwnModes();
    return collection;
}

void VariableCollection::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    keys.encode(CodingKeys::modes, modes);
    keys.encode(CodingKeys::groups, groups_.get());
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encode(CodingKeys::isRemote, isRemote);
    keys.encode(CodingKeys::order, order);
    keys.encodeIfPresent(CodingKeys::library, library);
}

void VariableCollection::setGroups(Groups groups) {
    groups_.assign(*this, std::move(groups));
}

void VariableCollection::modifyGroups(const std::function<void(Groups&)>& change) {
    // Values that arrive with a new group keep the mode objects they came with, even where this
    // collection has a mode of the same identity.
    groups_.modify(*this, change);
}

void VariableCollection::pointValuesAtOwnModes() {
    for (const auto& group : groups_.get()) {
        for (const auto& variable : group->variables) {
            for (const auto& value : variable->values) {
                // With modes A and B, a value holding a separate copy of B ends up with the object
                // at modes[1], and one naming an unlisted C ends up with null. A mode with neither
                // identity also becomes null, even if it is in the list. Groups, variables, values
                // and listed modes are dereferenced unchecked, so none may be null.
                value->mode = value->mode ? ownMode(modes, *value->mode) : nullptr;
            }
        }
    }
}

} // namespace ModelKit
