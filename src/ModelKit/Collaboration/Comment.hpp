#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

class Dot;

// One message of a dot's discussion thread.
class Comment {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", note = "note", author = "author", createdBy = "createdBy",
                                          createDate = "created", createdAt = "createdAt", updateDate = "updated",
                                          updatedAt = "updatedAt";
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/CommentPartial.hpp).
    class Partial;

    Identifier identifier;
    // The comment's text.
    std::string note;
    std::shared_ptr<User> author;
    platform::Date createDate;
    platform::Date updateDate;
    // Set by the dot that holds the comment; never coded.
    std::weak_ptr<Dot> dot;

    static std::shared_ptr<Comment> make(Identifier identifier, std::string note, std::shared_ptr<User> author,
                                         platform::Date createDate, platform::Date updateDate);
    static std::shared_ptr<Comment> decode(const platform::json::Decoder& decoder);
    // Writes the text alone.
    void encode(platform::json::Encoder& encoder) const;

private:
    Comment() = default;
};

} // namespace ModelKit
