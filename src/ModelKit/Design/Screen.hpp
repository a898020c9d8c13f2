#pragma once

#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Collaboration/Approval.hpp"
#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Design/VersionCollection.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// One artboard of a design, with the notes the service pins on it. It is written with the collection's keys only.
class Screen : public VersionCollection {
public:
    struct ScreenCodingKeys {
        static constexpr std::string_view annotations = "annotations", dots = "dots", variantGroup = "variantGroup",
                                          approvals = "approvals";
    };
    using Annotations = std::vector<std::shared_ptr<Annotation>>;
    using Dots = std::vector<std::shared_ptr<Dot>>;
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/ScreenPartial.hpp).
    class Partial;

    // Read only.
    std::shared_ptr<VariantGroup> variantGroup;
    // Never coded.
    std::optional<std::vector<Identifier>> connectedFlowIdentifiers;
    // Kept in memory only; never read or written.
    std::optional<std::vector<std::shared_ptr<Approval>>> approvals;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::string description{};
        std::shared_ptr<Version> latestVersion{};
        std::optional<Identifier> sourceIdentifier{};
        std::optional<std::vector<Identifier>> tagIdentifiers{};
        std::optional<Versions> versions{};
        std::optional<Annotations> annotations{};
        std::optional<Dots> dots{};
        std::shared_ptr<VariantGroup> variantGroup{};
        std::optional<std::vector<Identifier>> connectedFlowIdentifiers{};
        std::optional<std::vector<std::shared_ptr<Approval>>> approvals{};
    };

    // The part that the factory refuses missing and that the encoding requires.
    static constexpr RequiredPart latestVersionPart{"Screen", CodingKeys::latestVersion};

    // A missing latest version is refused with a MissingPartError.
    static std::shared_ptr<Screen> make(Fields fields);
    static std::shared_ptr<Screen> decode(const platform::json::Decoder& decoder);
    // The collection's keys.
    void encode(platform::json::Encoder& encoder) const override;

    // Annotations and dots point back to this screen whenever their lists are assigned or changed.
    const std::optional<Annotations>& annotations() const { return annotations_.get(); }
    void setAnnotations(std::optional<Annotations> annotations);
    void modifyAnnotations(const std::function<void(std::optional<Annotations>&)>& change);

    const std::optional<Dots>& dots() const { return dots_.get(); }
    void setDots(std::optional<Dots> dots);
    void modifyDots(const std::function<void(std::optional<Dots>&)>& change);

    // "screens/" and the identifier.
    std::string pathComponent() const override;
    // Below "styleguides/" in a styleguide, else below "v2/projects/"; a screen without a container is a broken
    // invariant.
    std::string versionsPath() const override;

private:
    Screen() = default;

    ChildList<std::optional<Annotations>, BackReference<&Annotation::screen>, "Screen.annotations"> annotations_;
    ChildList<std::optional<Dots>, BackReference<&Dot::screen>, "Screen.dots"> dots_;
};

} // namespace ModelKit
