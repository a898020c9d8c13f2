/*
 * Reads JSON of any shape into a variant, choosing the alternative by the kind the decoder
 * reports. Arrays and objects are decoded as containers of the same type, so nesting is followed
 * to any depth.
 */
#include "QuarvelKit/Models/AnyDecodable.hpp"

namespace QuarvelKit {

using platform::json::ValueKind;

// Null means that another kind is held; an empty array still gives a pointer.
const AnyDecodable::Array* AnyDecodable::array() const {
    auto held = std::get_if<std::shared_ptr<const Array>>(&value);
    return held ? held->get() : nullptr;
}

const AnyDecodable::Object* AnyDecodable::object() const {
    auto held = std::get_if<std::shared_ptr<const Object>>(&value);
    return held ? held->get() : nullptr;
}

AnyDecodable AnyDecodable::decode(const platform::json::Decoder& decoder) {
    switch (decoder.kind()) {
    case ValueKind::null:
        return {};
    case ValueKind::boolean:
        return {decoder.decodeBool()};
    case ValueKind::signedInteger:
        return {decoder.decodeInt64()};
    case ValueKind::unsignedInteger:
        return {decoder.decodeUInt64()};
    case ValueKind::floatingPoint:
        return {decoder.decodeDouble()};
    case ValueKind::string:
        return {decoder.decodeString()};
    case ValueKind::array:
        return {std::make_shared<const Array>(decoder.decode<Array>())};
    case ValueKind::object:
        return {std::make_shared<const Object>(decoder.decode<Object>())};
    }
    // Reached only for a kind outside the cases above; the call must not return, as no value
    // follows it.
    decoder.failDataCorrupted("Decoding AnyDecodable value failed");
}

} // namespace QuarvelKit
