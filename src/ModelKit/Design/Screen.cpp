/*
 * Builds, reads and writes a screen. Both the factory and the decoder fill the inherited
 * collection part first, then pass annotations and dots through their setters, which hand the
 * owning screen to the child lists. Encoding delegates to the collection, so a decode followed by
 * an encode drops annotations, dots and the variant group.
 */
#include "ModelKit/Design/Screen.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/FatalError.hpp"

#include <typeinfo>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Screen> Screen::make(Fields fields) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Screen> screen(new Screen());
    screen->setCollectionFields(std::move(fields.identifier), std::move(fields.name), std::move(fields.description),
                                givenPart(latestVersionPart, std::move(fields.latestVersion)),
                                std::move(fields.sourceIdentifier), std::move(fields.tagIdentifiers),
                                std::move(fields.versions));
    screen->variantGroup = std::move(fields.variantGroup);
    screen->connectedFlowIdentifiers = std::move(fields.connectedFlowIdentifiers);
    screen->approvals = std::move(fields.approvals);
    screen->setAnnotations(std::move(fields.annotations));
    screen->setDots(std::move(fields.dots));
    return screen;
}

std::shared_ptr<Screen> Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Screen> screen(new Screen());
    screen->decodeCollectionKeys(decoder);
    // An absent key gives an absent list, which stays distinct from an empty one.
    screen->setAnnotations(keys.decodeIfPresent<Annotations>(ScreenCodingKeys::annotations));
    screen->setDots(keys.decodeIfPresent<Dots>(ScreenCodingKeys::dots));
    screen->variantGroup = keys.decodeIfPresent<std::shared_ptr<VariantGroup>>(ScreenCodingKeys::variantGroup);
    return screen;
}

void Screen::encode(Encoder& encoder) const {
    encodeCollectionKeys(encoder, latestVersionPart);
}

void Screen::setAnnotations(std::optional<Annotations> annotations) {
    annotations_.assign(*this, std::move(annotations));
}

void Screen::modifyAnnotations(const std::function<void(std::optional<Annotations>&)>& change) {
    annotations_.modify(*this, change);
}

void Screen::setDots(std::optional<Dots> dots) {
    dots_.assign(*this, std::move(dots));
}

void Screen::modifyDots(const std::function<void(std::optional<Dots>&)>& change) {
    dots_.modify(*this, change);
}

std::string Screen::pathComponent() const {
    return "screens/" + std::string(identifier.rawValue());
}

std::string Screen::versionsPath() const {
    auto container = barrel.lock();
    if (!container) {
        // The container is dereferenced right after this check, so execution must not continue
        // past it.
        platform::fatalError("Locating project for screen failed.");
    }
    // The typeid test matches the exact dynamic type, so a class derived from Styleguide would get
    // the project prefix. Container "p1" and screen "s1" in a project give
    // "v2/projects/p1/screens/s1/versions".
    auto prefix = typeid(*container) == typeid(Styleguide) ? "styleguides/" : "v2/projects/";
    return prefix + std::string(container->identifier.rawValue()) + "/" + pathComponent() + "/versions";
}

} // namespace ModelKit
