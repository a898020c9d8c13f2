#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// An annotation type: a named colour defined by an organization or a project.
class NoteKind {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", color = "color",
                                          belongsToOrganization = "organizationNoteType";
    };

    Identifier identifier;
    std::string name;
    std::shared_ptr<Color> color;
    bool belongsToOrganization = false;

    // A missing colour is refused with a MissingPartError.
    static std::shared_ptr<NoteKind> make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                          bool belongsToOrganization);
    static std::shared_ptr<NoteKind> decode(const platform::json::Decoder& decoder);
    // Writes the colour alone; a kind whose colour was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;

private:
    NoteKind() = default;
};

} // namespace ModelKit
