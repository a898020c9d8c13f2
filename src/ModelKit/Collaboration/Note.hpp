#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

class Screen;
class Flow;

// The common part of the items pinned at a position on a screen or in a flow: annotations and dots. A note is
// never made on its own; its keys are the second half of its subclass's one flat JSON object.
class Note {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", x = "x", y = "y", creator = "creator",
                                          createdBy = "createdBy", nodeIdentifier = "node";
    };

    Identifier identifier;
    double x = 0;
    double y = 0;
    std::shared_ptr<User> creator;
    std::optional<Identifier> nodeIdentifier;
    // Set by the screen or flow that holds the note; never coded.
    std::weak_ptr<Screen> screen;
    std::weak_ptr<Flow> flow;

    virtual ~Note() = default;

    // Writes the position and the node; the identifier and the creator are never written.
    virtual void encode(platform::json::Encoder& encoder) const;

protected:
    Note() = default;
    Note(Identifier identifier, double x, double y, std::shared_ptr<User> creator);

    // Reads the note's keys from the subclass's JSON object, after the subclass has read its own.
    void decodeNoteKeys(const platform::json::Decoder& decoder);
};

} // namespace ModelKit
