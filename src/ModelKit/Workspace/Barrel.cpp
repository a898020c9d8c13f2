/*
 * Builds barrels from a set of fields or from JSON, writes part of them back, and ties the objects
 * in a barrel to the barrel that holds them. Six child lists live in wrappers whose assign and
 * modify calls receive the barrel itself, so replacing or editing a list goes through the matching
 * set or modify method. Reading and writing are not mirror images: decodeContainerKeys takes in
 * far more keys than encode puts out.
 */
#include "ModelKit/Workspace/Barrel.hpp"

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "ModelKit/Workspace/BarrelColor.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/BarrelTextStyle.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/ConnectedComponent.hpp"
#include "ModelKit/Workspace/Metadata.hpp"
#include "ModelKit/Workspace/REMPreferences.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/VariableCollection.hpp"
#include "ModelKit/Workspace/WorkflowStatus.hpp"

namespace ModelKit {

// These structs name, for each child type, the member that refers back to the barrel. They are
// defined here because a pointer to member needs the complete child type, which the includes above
// supply.
struct Barrel::SpacingSectionsPointBack : BackReference<&SpacingSection::barrel> {};
// Component sections are linked through setBarrel, whereas the other five child types name a
// member called barrel.
struct Barrel::ComponentSectionsPointBack : BackReference<&ComponentSection::setBarrel> {};
struct Barrel::MembersPointBack : BackReference<&BarrelMember::barrel> {};
struct Barrel::ConnectedComponentsPointBack : BackReference<&ConnectedComponent::barrel> {};
struct Barrel::FlowsPointBack : BackReference<&Flow::barrel> {};
struct Barrel::VariableCollectionsPointBack : BackReference<&VariableCollection::barrel> {};

using platform::Date;
using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

Barrel::CandidateTextStyle Barrel::CandidateTextStyle::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    CandidateTextStyle candidate;
    candidate.name = keys.decode<std::string>(CodingKeys::name);
    candidate.sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    // The style is read from the same decoder as the name, so its keys lie flat in this object and
    // not under a key of their own.
    candidate.textStyle = TextStyle::decode(decoder);
    return candidate;
}

void Barrel::CandidateTextStyle::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    // Has to stay ahead of the next line, which dereferences textStyle. The style then writes to
    // the same encoder, in keeping with the flat layout that decode reads.
    requireMergedPart(keys, {"Barrel.CandidateTextStyle", "textStyle"}, textStyle);
    textStyle->encode(encoder);
}

std::shared_ptr<Barrel> Barrel::make(Fields fields) {
    std::shared_ptr<Barrel> barrel(new Barrel());
    // Comes before the moves below; after them, this call would be handed fields whose metadata
    // and variableCollections had already been moved from.
    barrel->setContainerFields(fields);
    barrel->metadata = std::move(fields.metadata);
    barrel->setVariableCollections(std::move(fields.variableCollections));
    return barrel;
}

std::shared_ptr<Barrel> Barrel::decode(const Decoder& decoder) {
    std::shared_ptr<Barrel> barrel(new Barrel());
    barrel->decodeContainerKeys(decoder);
    return barrel;
}

// Fills a barrel that already exists. The identifier, name, creation date and members are
// required, while keys read with decodeIfPresent may be missing.
void Barrel::decodeContainerKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier = keys.decode<Identifier>(CodingKeys::identifier);
    name = keys.decode<std::string>(CodingKeys::name);
    // A missing description becomes empty text, so the two cases cannot be told apart afterwards.
    description = keys.decodeIfPresent<std::string>(CodingKeys::description).value_or("");
    status = keys.decodeLeniently<Status>(CodingKeys::status);
    createDate = keys.decode<Date>(CodingKeys::createDate);
    // Must follow createDate, which it falls back on: a barrel without an update date counts as
    // last updated when it was created.
    updateDate = keys.decodeIfPresent<Date>(CodingKeys::updateDate).value_or(createDate);
    kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    densityScale = keys.decodeLeniently<double>(CodingKeys::densityScale);
    colors = keys.decodeIfPresent<Colors>(CodingKeys::colors);
    textStyles = keys.decodeIfPresent<TextStyles>(CodingKeys::textStyles);
    // Child lists go through their setters and not straight into the stored members, because the
    // setters pass this barrel along for the back references.
    setSpacingSections(keys.decodeIfPresent<SpacingSections>(CodingKeys::spacingSections));
    setComponentSections(keys.decodeIfPresent<ComponentSections>(CodingKeys::componentSections));
    remPreferences = keys.decodeIfPresent<std::shared_ptr<REMPreferences>>(CodingKeys::remPreferences);
    setMembers(keys.decode<Members>(CodingKeys::members));
    thumbnailURL = keys.decodeIfPresent<Url>(CodingKeys::thumbnailURL);
    integration = keys.decodeIfPresent<std::shared_ptr<Integration>>(CodingKeys::integration);
    setConnectedComponents(keys.decodeIfPresent<ConnectedComponents>(CodingKeys::connectedComponents));
    workflowStatus = keys.decodeIfPresent<std::shared_ptr<WorkflowStatus>>(CodingKeys::workflowStatus);
    maxMemberCount = keys.decodeIfPresent<std::int64_t>(CodingKeys::maxMemberCount);
    metadata = keys.decodeIfPresent<std::shared_ptr<Metadata>>(CodingKeys::metadata);
    setFlows(keys.decodeIfPresent<Flows>(CodingKeys::flows));
    setVariableCollections(keys.decodeIfPresent<VariableCollections>(CodingKeys::variableCollections));
}

void Barrel::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encodeIfPresent(CodingKeys::densityScale, densityScale);
    keys.encodeIfPresent(CodingKeys::thumbnailURL, thumbnailURL);
    // Without the forExtension flag the output ends here with at most four keys: the name, plus
    // kind, densityScale and thumbnailURL where present. With it up to four more follow. Neither
    // form holds the identifier, creation date or members that decodeContainerKeys requires, so
    // the result cannot be read back as a barrel.
    if (!encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        return;
    }
    keys.encodeIfPresent(CodingKeys::colors, colors);
    keys.encodeIfPresent(CodingKeys::textStyles, textStyles);
    keys.encodeIfPresent(CodingKeys::spacingSections, spacingSections_.get());
    keys.encodeIfPresent(CodingKeys::componentSections, componentSections_.get());
}

void Barrel::setSpacingSections(std::optional<SpacingSections> spacingSections) {
    spacingSections_.assign(*this, std::move(spacingSections));
}

// The callback receives the optional itself, so it has to cope with there being no list, and it
// may also create or clear one.
void Barrel::modifySpacingSections(const std::function<void(std::optional<SpacingSections>&)>& change) {
    spacingSections_.modify(*this, change);
}

void Barrel::setComponentSections(std::optional<ComponentSections> componentSections) {
    componentSections_.assign(*this, std::move(componentSections));
}

void Barrel::modifyComponentSections(const std::function<void(std::optional<ComponentSections>&)>& change) {
    componentSections_.modify(*this, change);
}

void Barrel::setMembers(Members members) {
    members_.assign(*this, std::move(members));
}

// Members are not optional, so this callback gets the list directly and can at most empty it.
void Barrel::modifyMembers(const std::function<void(Members&)>& change) {
    members_.modify(*this, change);
}

void Barrel::setConnectedComponents(std::optional<ConnectedComponents> connectedComponents) {
    connectedComponents_.assign(*this, std::move(connectedComponents));
}

void Barrel::modifyConnectedComponents(const std::function<void(std::optional<ConnectedComponents>&)>& change) {
    connectedComponents_.modify(*this, change);
}

void Barrel::setFlows(std::optional<Flows> flows) {
    flows_.assign(*this, std::move(flows));
}

void Barrel::modifyFlows(const std::function<void(std::optional<Flows>&)>& change) {
    flows_.modify(*this, change);
}

void Barrel::setVariableCollections(std::optional<VariableCollections> variableCollections) {
    variableCollections_.assign(*this, std::move(variableCollections));
}

// Passing the barrel along with the callback gives the wrapper the owner it needs for collections
// added during the edit.
void Barrel::modifyVariableCollections(const std::function<void(std::optional<VariableCollections>&)>& change) {
    variableCollections_.modify(*this, change);
}

} // namespace ModelKit
