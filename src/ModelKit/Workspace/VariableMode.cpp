/*
 * Builds, reads and writes a mode, whose fields may each be absent. The two identities are stored
 * independently, and neither is derived from the other or checked here.
 */
#include "ModelKit/Workspace/VariableMode.hpp"

namespace ModelKit {

std::shared_ptr<VariableMode> VariableMode::make(Fields fields) {
    auto mode = std::make_shared<VariableMode>();
    mode->identifier = std::move(fields.identifier);
    mode->name = std::move(fields.name);
    mode->modeIdentifier = std::move(fields.modeIdentifier);
    return mode;
}

std::shared_ptr<VariableMode> VariableMode::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto mode = std::make_shared<VariableMode>();
    // Reading all three keys as optional lets a mode be given by its identifier alone or by mode
    // identifier and name; an empty object is accepted too.
    mode->identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    mode->name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    mode->modeIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::modeIdentifier);
    return mode;
}

void VariableMode::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encodeIfPresent(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::modeIdentifier, modeIdentifier);
}

} // namespace ModelKit
