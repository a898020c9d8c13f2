/*
 * Makes, reads and writes a note kind, whose colour must be present. Code and JSON both end in the
 * same factory, so the colour check covers both. Writing is narrower than reading and covers the
 * colour alone.
 */
#include "ModelKit/Collaboration/NoteKind.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart colorPart{"NoteKind", NoteKind::CodingKeys::color};
} // namespace

std::shared_ptr<NoteKind> NoteKind::make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                         bool belongsToOrganization) {
    std::shared_ptr<NoteKind> kind(new NoteKind());
    kind->identifier = std::move(identifier);
    kind->name = std::move(name);
    // A null colour is refused here, and the half-built object is freed by its shared pointer as
    // the error leaves the function.
    kind->color = givenPart(colorPart, std::move(color));
    kind->belongsToOrganization = belongsToOrganization;
    return kind;
}

std::shared_ptr<NoteKind> NoteKind::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    // A missing flag counts as not belonging to an organization.
    auto belongsToOrganization = keys.decodeIfPresent<bool>(CodingKeys::belongsToOrganization).value_or(false);
    return make(std::move(identifier), std::move(name), std::move(color), belongsToOrganization);
}

void NoteKind::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Checked again, since the colour may have been cleared after the factory ran. The identifier,
    // name and organization flag are not written.
    encodeRequired(keys, colorPart, color);
}

} // namespace ModelKit
