#pragma once

#include "ModelKit/Collaboration/Comment.hpp"
#include "ModelKit/Collaboration/Note.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A discussion point pinned on a screen or in a flow, with its thread of comments.
class Dot : public Note, public std::enable_shared_from_this<Dot> {
public:
    enum class Status { open, resolved };

    struct DotCodingKeys {
        static constexpr std::string_view status = "status", name = "name", color = "color", comments = "comments";
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/DotPartial.hpp).
    class Partial;

    std::optional<Status> status;
    std::string name;
    std::shared_ptr<Color> color;

    struct Fields {
        Identifier identifier{};
        std::optional<Status> status{};
        std::string name{};
        std::shared_ptr<User> creator{};
        double x{};
        double y{};
        std::shared_ptr<Color> color{};
        std::vector<std::shared_ptr<Comment>> comments{};
    };

    // A missing colour is refused with a MissingPartError.
    static std::shared_ptr<Dot> make(Fields fields);
    static std::shared_ptr<Dot> decode(const platform::json::Decoder& decoder);
    // Writes the colour and the comments, then the note's keys; the status and the name are never written. A dot
    // whose colour was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const override;

    const std::vector<std::shared_ptr<Comment>>& comments() const { return comments_.get(); }
    // Every comment of the new list points back to this dot; comments that leave keep their old reference.
    void setComments(std::vector<std::shared_ptr<Comment>> comments);
    void modifyComments(const std::function<void(std::vector<std::shared_ptr<Comment>>&)>& change);

private:
    Dot() = default;
    Dot(const Dot&) = delete;
    Dot& operator=(const Dot&) = delete;

    ChildList<std::vector<std::shared_ptr<Comment>>, BackReference<&Comment::dot>, "Dot.comments"> comments_;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Dot::Status> = platform::json::stringRawValues<ModelKit::Dot::Status>({
        {ModelKit::Dot::Status::open, "open"},
        {ModelKit::Dot::Status::resolved, "resolved"},
    });
