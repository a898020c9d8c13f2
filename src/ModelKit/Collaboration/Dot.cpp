#include "ModelKit/Collaboration/Dot.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Dot> Dot::make(Identifier identifier, std::optional<Status> status, std::string name,
                               std::shared_ptr<User> creator, double x, double y, std::shared_ptr<Color> color,
                               std::vector<std::shared_ptr<Comment>> comments) {
    std::shared_ptr<Dot> dot(new Dot());
    dot->identifier = std::move(identifier);
    dot->x = x;
    dot->y = y;
    dot->creator = std::move(creator);
    dot->status = status;
    dot->name = std::move(name);
    dot->color = std::move(color);
    dot->setComments(std::move(comments));
    return dot;
}

std::shared_ptr<Dot> Dot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Dot> dot(new Dot());
    dot->status = keys.decodeLeniently<Status>(DotCodingKeys::status);
    dot->name = keys.decode<std::string>(DotCodingKeys::name);
    dot->color = keys.decode<std::shared_ptr<Color>>(DotCodingKeys::color);
    dot->comments_ = keys.decode<std::vector<std::shared_ptr<Comment>>>(DotCodingKeys::comments);
    dot->decodeNoteKeys(decoder);
    dot->linkComments();
    return dot;
}

void Dot::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(DotCodingKeys::color, color);
    keys.encode(DotCodingKeys::comments, comments_);
    Note::encode(encoder);
}

void Dot::setComments(std::vector<std::shared_ptr<Comment>> comments) {
    comments_ = std::move(comments);
    linkComments();
}

void Dot::modifyComments(const std::function<void(std::vector<std::shared_ptr<Comment>>&)>& change) {
    change(comments_);
    linkComments();
}

void Dot::linkComments() {
    for (const auto& comment : comments_) {
        comment->dot = weak_from_this();
    }
}

} // namespace ModelKit
