#include "ModelKit/Design/Screen.hpp"

#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/FatalError.hpp"

#include <typeinfo>

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<Screen> Screen::make(Identifier identifier, std::string name, std::string description,
                                     std::shared_ptr<Version> latestVersion, std::optional<Identifier> sourceIdentifier,
                                     std::optional<std::vector<Identifier>> tagIdentifiers,
                                     std::optional<Versions> versions, std::optional<Annotations> annotations,
                                     std::optional<Dots> dots, std::shared_ptr<VariantGroup> variantGroup,
                                     std::optional<std::vector<Identifier>> connectedFlowIdentifiers,
                                     std::optional<std::vector<std::shared_ptr<Approval>>> approvals) {
    std::shared_ptr<Screen> screen(new Screen());
    screen->setCollectionFields(std::move(identifier), std::move(name), std::move(description),
                                std::move(latestVersion), std::move(sourceIdentifier), std::move(tagIdentifiers),
                                std::move(versions));
    screen->variantGroup = std::move(variantGroup);
    screen->connectedFlowIdentifiers = std::move(connectedFlowIdentifiers);
    screen->approvals = std::move(approvals);
    screen->setAnnotations(std::move(annotations));
    screen->setDots(std::move(dots));
    return screen;
}

std::shared_ptr<Screen> Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Screen> screen(new Screen());
    screen->decodeCollectionKeys(decoder);
    screen->annotations_ = keys.decodeIfPresent<Annotations>(ScreenCodingKeys::annotations);
    screen->dots_ = keys.decodeIfPresent<Dots>(ScreenCodingKeys::dots);
    screen->variantGroup = keys.decodeIfPresent<std::shared_ptr<VariantGroup>>(ScreenCodingKeys::variantGroup);
    screen->linkNotes(screen->annotations_);
    screen->linkNotes(screen->dots_);
    return screen;
}

void Screen::setAnnotations(std::optional<Annotations> annotations) {
    annotations_ = std::move(annotations);
    linkNotes(annotations_);
}

void Screen::modifyAnnotations(const std::function<void(std::optional<Annotations>&)>& change) {
    change(annotations_);
    linkNotes(annotations_);
}

void Screen::setDots(std::optional<Dots> dots) {
    dots_ = std::move(dots);
    linkNotes(dots_);
}

void Screen::modifyDots(const std::function<void(std::optional<Dots>&)>& change) {
    change(dots_);
    linkNotes(dots_);
}

std::weak_ptr<Screen> Screen::weakSelf() {
    return std::static_pointer_cast<Screen>(shared_from_this());
}

template <class NoteList> void Screen::linkNotes(const std::optional<NoteList>& notes) {
    if (!notes) {
        return;
    }
    for (const auto& note : *notes) {
        note->screen = weakSelf();
    }
}

std::string Screen::pathComponent() const {
    return "screens/" + identifier.rawValue();
}

std::string Screen::versionsPath() const {
    auto container = barrel.lock();
    if (!container) {
        platform::fatalError("Locating project for screen failed.");
    }
    auto prefix = typeid(*container) == typeid(Styleguide) ? "styleguides/" : "v2/projects/";
    return prefix + container->identifier.rawValue() + "/" + pathComponent() + "/versions";
}

} // namespace ModelKit
