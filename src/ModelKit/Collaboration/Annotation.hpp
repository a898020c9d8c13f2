#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Collaboration/Note.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A typed text note pinned on a screen.
class Annotation : public Note {
public:
    struct AnnotationCodingKeys {
        static constexpr std::string_view kindIdentifier = "type", text = "text", createDate = "created",
                                          updateDate = "updated";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/AnnotationPartial.hpp).
    class Partial;

    // The identifier of the annotation's note kind.
    std::optional<Identifier> kindIdentifier;
    std::string text;
    platform::Date createDate;
    platform::Date updateDate;

    struct Fields {
        Identifier identifier{};
        std::optional<Identifier> kindIdentifier{};
        std::string text{};
        double x{};
        double y{};
        std::shared_ptr<User> creator{};
        platform::Date createDate{};
        platform::Date updateDate{};
    };

    static std::shared_ptr<Annotation> make(Fields fields);
    static std::shared_ptr<Annotation> decode(const platform::json::Decoder& decoder);
    // Writes the kind and the text, then the note's keys; the dates are never written.
    void encode(platform::json::Encoder& encoder) const override;

protected:
    Annotation() = default;
    Annotation(Identifier identifier, std::optional<Identifier> kindIdentifier, std::string text, double x, double y,
               std::shared_ptr<User> creator, platform::Date createDate, platform::Date updateDate);

    // Reads the annotation's keys and then the note's from the same JSON object.
    void decodeAnnotationKeys(const platform::json::Decoder& decoder);
};

} // namespace ModelKit
