/*
 * Builds, reads and writes a dot with its comments. Both `make` and `decode` create an empty dot
 * under a shared owner, fill its fields, and pass the comments through `setComments`, so the
 * back-references are set whichever way the dot came about. The keys shared with other notes are
 * left to Note, which works on the same decoder or encoder.
 */
#include "ModelKit/Collaboration/Dot.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart colorPart{"Dot", Dot::DotCodingKeys::color};
} // namespace

std::shared_ptr<Dot> Dot::make(Fields fields) {
    std::shared_ptr<Dot> dot(new Dot());
    dot->identifier = std::move(fields.identifier);
    dot->x = fields.x;
    dot->y = fields.y;
    dot->creator = std::move(fields.creator);
    dot->status = fields.status;
    dot->name = std::move(fields.name);
    dot->color = givenPart(colorPart, std::move(fields.color));
    // The dot must already have its shared owner at this point, because the comments receive a
    // reference to it.
    dot->setComments(std::move(fields.comments));
    return dot;
}

std::shared_ptr<Dot> Dot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Dot> dot(new Dot());
    // A status other than "open" or "resolved" leaves the field unset instead of failing the dot.
    dot->status = keys.decodeLeniently<Status>(DotCodingKeys::status);
    dot->name = keys.decode<std::string>(DotCodingKeys::name);
    dot->color = keys.decode<std::shared_ptr<Color>>(DotCodingKeys::color);
    dot->setComments(keys.decode<std::vector<std::shared_ptr<Comment>>>(DotCodingKeys::comments));
    dot->decodeNoteKeys(decoder);
    return dot;
}

void Dot::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeRequired(keys, colorPart, color);
    keys.encode(DotCodingKeys::comments, comments_.get());
    Note::encode(encoder);
}

void Dot::setComments(std::vector<std::shared_ptr<Comment>> comments) {
    comments_.assign(*this, std::move(comments));
}

void Dot::modifyComments(const std::function<void(std::vector<std::shared_ptr<Comment>>&)>& change) {
    comments_.modify(*this, change);
}

} // namespace ModelKit
