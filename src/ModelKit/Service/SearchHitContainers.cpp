/*
 * Reads the short summaries of the places a search hit lies in. Two templates hold the shared
 * steps: one reads identifier and name, the other adds an optional section. They work on types
 * with no common base, relying on matching member names and on each type's own CodingKeys.
 */
#include "ModelKit/Service/SearchHitContainers.hpp"

namespace ModelKit::SearchHit {

using platform::json::Decoder;

namespace {

// The identifier and name every container but the dot starts with.
template <class Container> Container decodeNamed(const platform::json::KeyedDecodingContainer& keys) {
    Container container;
    container.identifier = keys.decode<Identifier>(Container::CodingKeys::identifier);
    container.name = keys.decode<std::string>(Container::CodingKeys::name);
    return container;
}

// Container must have a section field and a section key, as projects and screens do; a type
// without them does not compile here.
template <class Container> Container decodeNamedWithSection(const Decoder& decoder) {
    auto keys = decoder.container();
    auto container = decodeNamed<Container>(keys);
    container.section = keys.decodeIfPresent<ContainerSection>(Container::CodingKeys::section);
    return container;
}

} // namespace

ParentSection ParentSection::decode(const Decoder& decoder) {
    return decodeNamed<ParentSection>(decoder.container());
}

ContainerSection ContainerSection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto section = decodeNamed<ContainerSection>(keys);
    // Nesting ends at this level, because ParentSection reads no parent. For a section A within B
    // within C, A is read with B as its parent, and C does not appear.
    section.parentSection = keys.decodeIfPresent<ParentSection>(CodingKeys::parentSection);
    return section;
}

ContainerProject ContainerProject::decode(const Decoder& decoder) {
    return decodeNamedWithSection<ContainerProject>(decoder);
}

ContainerScreen ContainerScreen::decode(const Decoder& decoder) {
    return decodeNamedWithSection<ContainerScreen>(decoder);
}

ContainerStyleguide ContainerStyleguide::decode(const Decoder& decoder) {
    return decodeNamed<ContainerStyleguide>(decoder.container());
}

ContainerFlow ContainerFlow::decode(const Decoder& decoder) {
    return decodeNamed<ContainerFlow>(decoder.container());
}

ContainerDot ContainerDot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    ContainerDot dot;
    dot.identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // The colour is required, so a dot without one fails. The name is qualified because SearchHit
    // has a Color of its own, which is a search document.
    dot.color = keys.decode<std::shared_ptr<ModelKit::Color>>(CodingKeys::color);
    return dot;
}

} // namespace ModelKit::SearchHit
