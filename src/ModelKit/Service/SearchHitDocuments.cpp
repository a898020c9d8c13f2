/*
 * Turns search hit documents into typed values, with one decode function for each kind of hit. A
 * shared start reads the identifier, the function reads its own fields, and a shared finish adds
 * the dates and hands the document back. Which fields are required differs from kind to kind: a
 * missing required field fails the document, while an optional one is left empty. FlowGroup is the
 * exception to the shared start, as it can do without an identifier.
 */
#include "ModelKit/Service/SearchHitDocuments.hpp"

namespace ModelKit::SearchHit {

using platform::Date;
using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {

// Every document reads "id" first and its dates last; the fields in between are its own.
template <class Document> Document beginDocument(const KeyedDecodingContainer& keys) {
    Document document;
    document.identifier = keys.decode<Identifier>(Document::CodingKeys::identifier);
    return document;
}

// Takes the document by value, so callers move theirs in and must use the returned one. Both dates
// are optional, and a hit without them still decodes.
template <class Document> Document finishDocument(const KeyedDecodingContainer& keys, Document document) {
    document.createDate = keys.decodeIfPresent<Date>(Document::CodingKeys::createDate);
    document.updateDate = keys.decodeIfPresent<Date>(Document::CodingKeys::updateDate);
    return document;
}

// The documents whose only own fields are a required name and a required project.
template <class Document> Document decodeNamedInProject(const Decoder& decoder) {
    auto keys = decoder.container();
    auto document = beginDocument<Document>(keys);
    document.name = keys.decode<std::string>(Document::CodingKeys::name);
    document.project = keys.decode<ContainerProject>(Document::CodingKeys::project);
    return finishDocument(keys, std::move(document));
}

} // namespace

// Section, project and styleguide are each optional and nothing here ties them together, so users
// of a component must cope with a project, a styleguide, both or neither.
Component Component::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto component = beginDocument<Component>(keys);
    component.name = keys.decode<std::string>(CodingKeys::name);
    component.section = keys.decodeIfPresent<ContainerSection>(CodingKeys::section);
    component.project = keys.decodeIfPresent<ContainerProject>(CodingKeys::project);
    component.styleguide = keys.decodeIfPresent<ContainerStyleguide>(CodingKeys::styleguide);
    return finishDocument(keys, std::move(component));
}

Project Project::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto project = beginDocument<Project>(keys);
    // A project hit may lack a name, but the project summary inside other hits may not:
    // ContainerProject requires one. A screen whose project has no name therefore fails, although
    // the project's own hit decodes.
    project.name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    project.section = keys.decodeIfPresent<ContainerSection>(CodingKeys::section);
    // Lenient, so an unknown kind leaves the field empty and the hit is kept.
    project.kind = keys.decodeLeniently<Barrel::Kind>(CodingKeys::kind);
    return finishDocument(keys, std::move(project));
}

Screen::Variant::VariantGroup Screen::Variant::VariantGroup::decode(const Decoder& decoder) {
    // The group is an object in the JSON with its name inside, not a plain text, hence a type of
    // its own.
    return {decoder.container().decode<std::string>(CodingKeys::name)};
}

// A screen may have no variant, but a variant that is read needs both its name and its group, and
// the group needs its name in turn.
Screen::Variant Screen::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Variant variant;
    variant.name = keys.decode<std::string>(CodingKeys::name);
    variant.group = keys.decode<VariantGroup>(CodingKeys::group);
    return variant;
}

Screen Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto screen = beginDocument<Screen>(keys);
    // Required and read straight after the identifier, so a screen that lacks both this and its
    // project fails on this one first.
    screen.latestVersionIdentifier = keys.decode<Identifier>(CodingKeys::latestVersionIdentifier);
    screen.name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    screen.section = keys.decodeIfPresent<ContainerSection>(CodingKeys::section);
    // Required, whereas the screen's name and section may be missing. Code that shows a screen can
    // count on a project but needs a fallback for the name.
    screen.project = keys.decode<ContainerProject>(CodingKeys::project);
    screen.variant = keys.decodeIfPresent<Variant>(CodingKeys::variant);
    return finishDocument(keys, std::move(screen));
}

Styleguide Styleguide::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto styleguide = beginDocument<Styleguide>(keys);
    styleguide.name = keys.decode<std::string>(CodingKeys::name);
    styleguide.description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    // Lenient for the kind alone; a styleguide without a name still fails.
    styleguide.kind = keys.decodeLeniently<Barrel::Kind>(CodingKeys::kind);
    return finishDocument(keys, std::move(styleguide));
}

// Inside this namespace Color means the search document, and the design colour has to be written
// ModelKit::Color.
Color Color::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto color = beginDocument<Color>(keys);
    color.name = keys.decode<std::string>(CodingKeys::name);
    // All four channels are required and kept as sent, with no scaling or clamping here. A colour
    // without alpha fails; it is not taken as opaque.
    color.red = keys.decode<double>(CodingKeys::red);
    color.green = keys.decode<double>(CodingKeys::green);
    color.blue = keys.decode<double>(CodingKeys::blue);
    color.alpha = keys.decode<double>(CodingKeys::alpha);
    color.project = keys.decodeIfPresent<ContainerProject>(CodingKeys::project);
    color.styleguide = keys.decodeIfPresent<ContainerStyleguide>(CodingKeys::styleguide);
    return finishDocument(keys, std::move(color));
}

TextSytle TextSytle::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto textStyle = beginDocument<TextSytle>(keys);
    textStyle.name = keys.decode<std::string>(CodingKeys::name);
    // As with colours, project and styleguide are independent and optional, so a text style may
    // name either, both or neither.
    textStyle.project = keys.decodeIfPresent<ContainerProject>(CodingKeys::project);
    textStyle.styleguide = keys.decodeIfPresent<ContainerStyleguide>(CodingKeys::styleguide);
    return finishDocument(keys, std::move(textStyle));
}

ComponentSection ComponentSection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto section = beginDocument<ComponentSection>(keys);
    section.name = keys.decode<std::string>(CodingKeys::name);
    section.project = keys.decodeIfPresent<ContainerProject>(CodingKeys::project);
    section.styleguide = keys.decodeIfPresent<ContainerStyleguide>(CodingKeys::styleguide);
    // Read as a ParentSection, so just the parent's identifier and name are kept, and any section
    // above it is not followed.
    section.parentSection = keys.decodeIfPresent<ParentSection>(CodingKeys::parentSection);
    return finishDocument(keys, std::move(section));
}

// Has no container field, so nothing in this hit says where the section lies.
OrganizationSection OrganizationSection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto section = beginDocument<OrganizationSection>(keys);
    section.name = keys.decode<std::string>(CodingKeys::name);
    section.description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    return finishDocument(keys, std::move(section));
}

ProjectSection ProjectSection::decode(const Decoder& decoder) {
    return decodeNamedInProject<ProjectSection>(decoder);
}

// Name and project are both required here, unlike the component and style documents, where the
// project may be absent.
Flow Flow::decode(const Decoder& decoder) {
    return decodeNamedInProject<Flow>(decoder);
}

// Skips beginDocument because that helper requires an identifier, and a flow group may come
// without one.
FlowGroup FlowGroup::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    FlowGroup group;
    auto identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    // When no identifier was sent, Identifier::local() supplies one so that the field is set
    // either way. Having an identifier is thus no proof that the service sent it.
    group.identifier = identifier ? std::move(*identifier) : Identifier::local();
    group.name = keys.decode<std::string>(CodingKeys::name);
    group.project = keys.decode<ContainerProject>(CodingKeys::project);
    // The flow is required next to the project, so a group is tied to both.
    group.flow = keys.decode<ContainerFlow>(CodingKeys::flow);
    return finishDocument(keys, std::move(group));
}

// Needs its dot, screen and project, so the comment can be placed without further checks for
// absence. The requirement reaches inwards: a dot without a colour makes the whole comment fail.
DotComment DotComment::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto comment = beginDocument<DotComment>(keys);
    comment.note = keys.decode<std::string>(CodingKeys::note);
    comment.dot = keys.decode<ContainerDot>(CodingKeys::dot);
    comment.screen = keys.decode<ContainerScreen>(CodingKeys::screen);
    comment.project = keys.decode<ContainerProject>(CodingKeys::project);
    return finishDocument(keys, std::move(comment));
}

// Follows the dot comment but has no dot: the screen and project are required, and they are the
// closest location an annotation gives.
Annotation Annotation::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto annotation = beginDocument<Annotation>(keys);
    annotation.text = keys.decode<std::string>(CodingKeys::text);
    annotation.screen = keys.decode<ContainerScreen>(CodingKeys::screen);
    annotation.project = keys.decode<ContainerProject>(CodingKeys::project);
    return finishDocument(keys, std::move(annotation));
}

} // namespace ModelKit::SearchHit
