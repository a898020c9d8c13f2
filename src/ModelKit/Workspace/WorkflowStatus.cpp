/*
 * Builds, reads and writes a workflow status, whose three fields are all required when decoding.
 * The colour is held by pointer and could be null, so make and encode pass it through the helpers
 * for required parts.
 */
#include "ModelKit/Workspace/WorkflowStatus.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

namespace {
// One description of the colour, its owner's name and its key, serves both make and encode.
constexpr RequiredPart colorPart{"WorkflowStatus", WorkflowStatus::CodingKeys::color};
} // namespace

std::shared_ptr<WorkflowStatus> WorkflowStatus::make(Identifier identifier, std::string name,
                                                     std::shared_ptr<Color> color) {
    // The constructor is public so that std::make_shared can reach it, but it asks for a
    // construction key.
    auto status = std::make_shared<WorkflowStatus>(ConstructionKey<WorkflowStatus>());
    status->identifier = std::move(identifier);
    status->name = std::move(name);
    status->color = givenPart(colorPart, std::move(color));
    return status;
}

std::shared_ptr<WorkflowStatus> WorkflowStatus::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto status = std::make_shared<WorkflowStatus>(ConstructionKey<WorkflowStatus>());
    status->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    status->name = keys.decode<std::string>(CodingKeys::name);
    status->color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    return status;
}

void WorkflowStatus::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    // The colour is a public member and may have been replaced since construction, so it goes
    // through the helper again here.
    encodeRequired(keys, colorPart, color);
}

} // namespace ModelKit
