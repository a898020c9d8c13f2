/*
 * Reads and writes design variables, whose values each carry an optional mode and an optional kind
 * flattened into one JSON object. Value::decode splits that object between decodeMode and
 * decodeKind, and Value::encode mirrors them with encodeMode and encodeKind. Kind::decode is
 * separate: it reads the nested standalone form and shares only the kind factories with the flat
 * one.
 */
#include "ModelKit/Workspace/Variable.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::DecodingError;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
// Used by both the colour factory and encodeKind, so the two checks name the same part.
constexpr RequiredPart colorPart{"Variable.Value", Variable::Value::CodingKeys::color};

// "modeId" decides whether there is a mode at all: a "modeName" on its own is read and then
// dropped.
std::shared_ptr<VariableMode> decodeMode(const KeyedDecodingContainer& keys) {
    auto modeIdentifier = keys.decodeIfPresent<std::string>(Variable::Value::CodingKeys::modeIdentifier);
    auto modeName = keys.decodeIfPresent<std::string>(Variable::Value::CodingKeys::modeName);
    if (!modeIdentifier) {
        return nullptr;
    }
    // The same key fills different fields. With a name beside it, "modeId" goes into
    // modeIdentifier; alone, it becomes the mode's identifier. encodeMode relies on this split to
    // write back the form that was read.
    if (modeName) {
        return VariableMode::make({.name = modeName, .modeIdentifier = modeIdentifier});
    }
    return VariableMode::make({.identifier = Identifier(*modeIdentifier)});
}

std::optional<Variable::Value::Kind> decodeKind(const KeyedDecodingContainer& keys) {
    using Kind = Variable::Value::Kind;
    using CodingKeys = Variable::Value::CodingKeys;
    // Only the discriminator is lenient. Once the type is known its payload is required, so
    // {"type": "number"} without "value" throws, while an unknown type gives no kind and its
    // payload is never looked at.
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

// The standalone form of a value's kind: the case's name as the only key, holding an object with the payload.
struct KindCodingKeys {
    static constexpr std::string_view color = "color";
    static constexpr std::string_view number = "number";
    static constexpr std::string_view text = "text";
    static constexpr std::string_view variable = "variable";
};

struct KindPayloadCodingKeys {
    static constexpr std::string_view payload = "_0";
};

// Gives nothing both when no case key is present and when two different ones are. Keys that name
// no case are skipped: {"note": 1, "text": {}} gives "text", but {"text": {}, "number": {}} gives
// nothing.
std::optional<std::string_view> onlyKindKey(const KeyedDecodingContainer& keys) {
    std::optional<std::string_view> found;
    for (auto key : keys.allKeys()) {
        if (key != KindCodingKeys::color && key != KindCodingKeys::number && key != KindCodingKeys::text &&
            key != KindCodingKeys::variable) {
            continue;
        }
        // A repeated key counts once; its first value is the one read.
        if (found && *found != key) {
            return std::nullopt;
        }
        found = key;
    }
    return found;
}

void encodeMode(KeyedEncodingContainer& keys, const VariableMode& mode) {
    using CodingKeys = Variable::Value::CodingKeys;
    // Both fields are needed for the two-key form. If either is missing, the mode is written by
    // its identifier alone and a lone name or modeIdentifier does not reach the output.
    if (mode.modeIdentifier && mode.name) {
        keys.encode(CodingKeys::modeIdentifier, *mode.modeIdentifier);
        keys.encode(CodingKeys::modeName, *mode.name);
        return;
    }
    encodeIdentifier(keys, CodingKeys::modeIdentifier, mode.identifier);
}

void encodeKind(KeyedEncodingContainer& keys, const Variable::Value::Kind& kind) {
    using CodingKeys = Variable::Value::CodingKeys;
    // key() is the payload's index in the variant, so the order of Key must match the order of
    // Payload. A double has index 1, which is Key::number, and is written as "type": "number" with
    // the number under "value".
    keys.encode(CodingKeys::kind, kind.key());
    // The last branch takes whatever the others leave, which is the Identifier. A new payload type
    // needs its own branch before it.
    std::visit(
        [&keys](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, std::shared_ptr<Color>>) {
                encodeRequired(keys, colorPart, payload);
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

// Both decoders come through here too, so a null colour is refused however the kind is made. The
// payload stays public and can be emptied later, which is why encodeKind checks again.
Variable::Value::Kind Variable::Value::Kind::color(std::shared_ptr<Color> color) {
    return Kind(givenPart(colorPart, std::move(color)));
}

Variable::Value::Kind Variable::Value::Kind::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto key = onlyKindKey(keys);
    if (!key) {
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(),
                            "Invalid number of keys found, expected one.");
    }
    auto payload = keys.nestedContainer(*key);
    if (*key == KindCodingKeys::color) {
        return color(payload.decode<std::shared_ptr<Color>>(KindPayloadCodingKeys::payload));
    }
    if (*key == KindCodingKeys::number) {
        return number(payload.decode<double>(KindPayloadCodingKeys::payload));
    }
    if (*key == KindCodingKeys::text) {
        return text(payload.decode<std::string>(KindPayloadCodingKeys::payload));
    }
    // onlyKindKey returns one of four names and three are handled above, so the key can only be
    // "variable" here.
    return variable(payload.decode<Identifier>(KindPayloadCodingKeys::payload));
}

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
    // Without a kind no "type" is written, so a value read with an unknown type loses both its
    // type and its payload when it is encoded again.
    if (kind) {
        encodeKind(keys, *kind);
    }
}

std::shared_ptr<Variable> Variable::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto variable = std::make_shared<Variable>();
    variable->identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    // The source identifier, name and values are required; the other fields may be missing or null
    // and then stay absent.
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
