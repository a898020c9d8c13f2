#include "ModelKit/Workspace/Variable.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
std::shared_ptr<VariableMode> decodeMode(const KeyedDecodingContainer& keys) {
    auto modeIdentifier = keys.decodeIfPresent<std::string>(Variable::Value::CodingKeys::modeIdentifier);
    auto modeName = keys.decodeIfPresent<std::string>(Variable::Value::CodingKeys::modeName);
    if (!modeIdentifier) {
        return nullptr;
    }
    if (modeName) {
        return VariableMode::make(std::nullopt, modeName, modeIdentifier);
    }
    return VariableMode::make(Identifier(*modeIdentifier), std::nullopt, std::nullopt);
}

std::optional<Variable::Value::Kind> decodeKind(const KeyedDecodingContainer& keys) {
    using Kind = Variable::Value::Kind;
    using CodingKeys = Variable::Value::CodingKeys;
    auto key = keys.decodeLeniently<Kind::Key>(CodingKeys::kind);
    if (!key) {
        return std::nullopt;
    }
    switch (*key) {
    case Kind::Key::color:
        return Kind::color(keys.decode<std::shared_ptr<Color>>(CodingKeys::color));
    case Kind::Key::number:
        return Kind::number(keys.decode<double>(CodingKeys::number));
    case Kind::Key::text:
        return Kind::text(keys.decode<std::string>(CodingKeys::text));
    case Kind::Key::variable:
        return Kind::variable(keys.decode<Identifier>(CodingKeys::variableSourceIdentifier));
    }
    return std::nullopt;
}

void encodeMode(KeyedEncodingContainer& keys, const VariableMode& mode) {
    using CodingKeys = Variable::Value::CodingKeys;
    if (mode.modeIdentifier && mode.name) {
        keys.encode(CodingKeys::modeIdentifier, *mode.modeIdentifier);
        keys.encode(CodingKeys::modeName, *mode.name);
        return;
    }
    encodeIdentifier(keys, CodingKeys::modeIdentifier, mode.identifier);
}

void encodeKind(KeyedEncodingContainer& keys, const Variable::Value::Kind& kind) {
    using CodingKeys = Variable::Value::CodingKeys;
    keys.encode(CodingKeys::kind, kind.key());
    std::visit(
        [&keys](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, std::shared_ptr<Color>>) {
                keys.encode(CodingKeys::color, payload);
            } else if constexpr (std::is_same_v<Payload, double>) {
                keys.encode(CodingKeys::number, payload);
            } else if constexpr (std::is_same_v<Payload, std::string>) {
                keys.encode(CodingKeys::text, payload);
            } else {
                encodeIdentifier(keys, CodingKeys::variableSourceIdentifier, payload);
            }
        },
        kind.payload);
}
} // namespace

std::shared_ptr<Variable::Value> Variable::Value::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto value = std::make_shared<Value>();
    value->mode = decodeMode(keys);
    value->kind = decodeKind(keys);
    return value;
}

void Variable::Value::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    if (mode) {
        encodeMode(keys, *mode);
    }
    if (kind) {
        encodeKind(keys, *kind);
    }
}

std::shared_ptr<Variable> Variable::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto variable = std::make_shared<Variable>();
    variable->identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    variable->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    variable->name = keys.decode<std::string>(CodingKeys::name);
    variable->values = keys.decode<std::vector<std::shared_ptr<Value>>>(CodingKeys::values);
    variable->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    variable->variableIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::variableIdentifier);
    variable->collectionSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::collectionSourceIdentifier);
    variable->collectionName = keys.decodeIfPresent<std::string>(CodingKeys::collectionName);
    return variable;
}

void Variable::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::values, values);
    keys.encodeIfPresent(CodingKeys::description, description);
    keys.encodeIfPresent(CodingKeys::variableIdentifier, variableIdentifier);
    encodeIdentifier(keys, CodingKeys::collectionSourceIdentifier, collectionSourceIdentifier);
    keys.encodeIfPresent(CodingKeys::collectionName, collectionName);
}

} // namespace ModelKit
