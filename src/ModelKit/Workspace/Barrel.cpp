#include "ModelKit/Workspace/Barrel.hpp"

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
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

using platform::Date;
using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

Barrel::CandidateTextStyle Barrel::CandidateTextStyle::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    CandidateTextStyle candidate;
    candidate.name = keys.decode<std::string>(CodingKeys::name);
    candidate.sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    candidate.textStyle = TextStyle::decode(decoder);
    return candidate;
}

void Barrel::CandidateTextStyle::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    textStyle->encode(encoder);
}

std::shared_ptr<Barrel>
Barrel::make(Identifier identifier, std::string name, std::string description, std::optional<Status> status,
             Date createDate, Date updateDate, std::optional<Kind> kind, std::optional<double> densityScale,
             std::optional<Colors> colors, std::optional<TextStyles> textStyles,
             std::optional<SpacingSections> spacingSections, std::optional<ComponentSections> componentSections,
             std::shared_ptr<REMPreferences> remPreferences, Members members, std::optional<Url> thumbnailURL,
             std::shared_ptr<Integration> integration, std::optional<ConnectedComponents> connectedComponents,
             std::shared_ptr<WorkflowStatus> workflowStatus, std::optional<std::int64_t> maxMemberCount,
             std::shared_ptr<Metadata> metadata, std::optional<Flows> flows,
             std::optional<VariableCollections> variableCollections) {
    std::shared_ptr<Barrel> barrel(new Barrel());
    barrel->setContainerFields(std::move(identifier), std::move(name), std::move(description), status, createDate,
                               updateDate, kind, densityScale, std::move(colors), std::move(textStyles),
                               std::move(spacingSections), std::move(componentSections), std::move(remPreferences),
                               std::move(members), std::move(thumbnailURL), std::move(integration),
                               std::move(connectedComponents), std::move(workflowStatus), maxMemberCount,
                               std::move(metadata), std::move(flows), std::move(variableCollections));
    return barrel;
}

std::shared_ptr<Barrel> Barrel::decode(const Decoder& decoder) {
    std::shared_ptr<Barrel> barrel(new Barrel());
    barrel->decodeContainerKeys(decoder);
    return barrel;
}

void Barrel::setContainerFields(
    Identifier identifier, std::string name, std::string description, std::optional<Status> status, Date createDate,
    Date updateDate, std::optional<Kind> kind, std::optional<double> densityScale, std::optional<Colors> colors,
    std::optional<TextStyles> textStyles, std::optional<SpacingSections> spacingSections,
    std::optional<ComponentSections> componentSections, std::shared_ptr<REMPreferences> remPreferences, Members members,
    std::optional<Url> thumbnailURL, std::shared_ptr<Integration> integration,
    std::optional<ConnectedComponents> connectedComponents, std::shared_ptr<WorkflowStatus> workflowStatus,
    std::optional<std::int64_t> maxMemberCount, std::shared_ptr<Metadata> metadata, std::optional<Flows> flows,
    std::optional<VariableCollections> variableCollections) {
    this->identifier = std::move(identifier);
    this->name = std::move(name);
    this->description = std::move(description);
    this->status = status;
    this->createDate = createDate;
    this->updateDate = updateDate;
    this->kind = kind;
    this->densityScale = densityScale;
    this->colors = std::move(colors);
    this->textStyles = std::move(textStyles);
    spacingSections_ = std::move(spacingSections);
    componentSections_ = std::move(componentSections);
    this->remPreferences = std::move(remPreferences);
    members_ = std::move(members);
    this->thumbnailURL = std::move(thumbnailURL);
    this->integration = std::move(integration);
    connectedComponents_ = std::move(connectedComponents);
    this->workflowStatus = std::move(workflowStatus);
    this->maxMemberCount = maxMemberCount;
    this->metadata = std::move(metadata);
    flows_ = std::move(flows);
    variableCollections_ = std::move(variableCollections);
    linkChildren();
}

void Barrel::decodeContainerKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier = keys.decode<Identifier>(CodingKeys::identifier);
    name = keys.decode<std::string>(CodingKeys::name);
    description = keys.decodeIfPresent<std::string>(CodingKeys::description).value_or("");
    status = keys.decodeLeniently<Status>(CodingKeys::status);
    createDate = keys.decode<Date>(CodingKeys::createDate);
    updateDate = keys.decodeIfPresent<Date>(CodingKeys::updateDate).value_or(createDate);
    kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    densityScale = keys.decodeLeniently<double>(CodingKeys::densityScale);
    colors = keys.decodeIfPresent<Colors>(CodingKeys::colors);
    textStyles = keys.decodeIfPresent<TextStyles>(CodingKeys::textStyles);
    spacingSections_ = keys.decodeIfPresent<SpacingSections>(CodingKeys::spacingSections);
    componentSections_ = keys.decodeIfPresent<ComponentSections>(CodingKeys::componentSections);
    remPreferences = keys.decodeIfPresent<std::shared_ptr<REMPreferences>>(CodingKeys::remPreferences);
    members_ = keys.decode<Members>(CodingKeys::members);
    thumbnailURL = keys.decodeIfPresent<Url>(CodingKeys::thumbnailURL);
    integration = keys.decodeIfPresent<std::shared_ptr<Integration>>(CodingKeys::integration);
    connectedComponents_ = keys.decodeIfPresent<ConnectedComponents>(CodingKeys::connectedComponents);
    workflowStatus = keys.decodeIfPresent<std::shared_ptr<WorkflowStatus>>(CodingKeys::workflowStatus);
    maxMemberCount = keys.decodeIfPresent<std::int64_t>(CodingKeys::maxMemberCount);
    metadata = keys.decodeIfPresent<std::shared_ptr<Metadata>>(CodingKeys::metadata);
    flows_ = keys.decodeIfPresent<Flows>(CodingKeys::flows);
    variableCollections_ = keys.decodeIfPresent<VariableCollections>(CodingKeys::variableCollections);
    linkChildren();
}

void Barrel::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encodeIfPresent(CodingKeys::densityScale, densityScale);
    keys.encodeIfPresent(CodingKeys::thumbnailURL, thumbnailURL);
    if (!encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        return;
    }
    keys.encodeIfPresent(CodingKeys::colors, colors);
    keys.encodeIfPresent(CodingKeys::textStyles, textStyles);
    keys.encodeIfPresent(CodingKeys::spacingSections, spacingSections_);
    keys.encodeIfPresent(CodingKeys::componentSections, componentSections_);
}

void Barrel::setSpacingSections(std::optional<SpacingSections> spacingSections) {
    spacingSections_ = std::move(spacingSections);
    linkSpacingSections();
}

void Barrel::modifySpacingSections(const std::function<void(std::optional<SpacingSections>&)>& change) {
    change(spacingSections_);
    linkSpacingSections();
}

void Barrel::setComponentSections(std::optional<ComponentSections> componentSections) {
    componentSections_ = std::move(componentSections);
    linkComponentSections();
}

void Barrel::modifyComponentSections(const std::function<void(std::optional<ComponentSections>&)>& change) {
    change(componentSections_);
    linkComponentSections();
}

void Barrel::setMembers(Members members) {
    members_ = std::move(members);
    linkMembers();
}

void Barrel::modifyMembers(const std::function<void(Members&)>& change) {
    change(members_);
    linkMembers();
}

void Barrel::setConnectedComponents(std::optional<ConnectedComponents> connectedComponents) {
    connectedComponents_ = std::move(connectedComponents);
    linkConnectedComponents();
}

void Barrel::modifyConnectedComponents(const std::function<void(std::optional<ConnectedComponents>&)>& change) {
    change(connectedComponents_);
    linkConnectedComponents();
}

void Barrel::setFlows(std::optional<Flows> flows) {
    flows_ = std::move(flows);
    linkFlows();
}

void Barrel::modifyFlows(const std::function<void(std::optional<Flows>&)>& change) {
    change(flows_);
    linkFlows();
}

void Barrel::setVariableCollections(std::optional<VariableCollections> variableCollections) {
    variableCollections_ = std::move(variableCollections);
    linkVariableCollections();
}

void Barrel::modifyVariableCollections(const std::function<void(std::optional<VariableCollections>&)>& change) {
    change(variableCollections_);
    linkVariableCollections();
}

void Barrel::linkChildren() {
    linkSpacingSections();
    linkComponentSections();
    linkMembers();
    linkConnectedComponents();
    linkFlows();
    linkVariableCollections();
}

namespace {

// Points each child's weak container reference at the container; an absent list has nothing to point.
template <class Child>
void pointAt(const std::optional<std::vector<std::shared_ptr<Child>>>& children, const std::weak_ptr<Barrel>& barrel) {
    if (!children) {
        return;
    }
    for (const auto& child : *children) {
        child->barrel = barrel;
    }
}

} // namespace

void Barrel::linkSpacingSections() {
    pointAt(spacingSections_, weak_from_this());
}

void Barrel::linkComponentSections() {
    if (!componentSections_) {
        return;
    }
    for (const auto& section : *componentSections_) {
        section->setBarrel(weak_from_this());
    }
}

void Barrel::linkMembers() {
    for (const auto& member : members_) {
        member->barrel = weak_from_this();
    }
}

void Barrel::linkConnectedComponents() {
    pointAt(connectedComponents_, weak_from_this());
}

void Barrel::linkFlows() {
    pointAt(flows_, weak_from_this());
}

void Barrel::linkVariableCollections() {
    pointAt(variableCollections_, weak_from_this());
}

} // namespace ModelKit
