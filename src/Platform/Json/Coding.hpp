#pragma once

// The coding layer in one include: decoders, encoders, and the Coding<T> table that says how each type reads
// and writes itself.

#include "Platform/Json/Decoder.hpp"
#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/RawValues.hpp"

#include <concepts>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::json {

template <class T>
concept DecodesAsValue = requires(const Decoder& decoder) {
    { T::decode(decoder) } -> std::same_as<T>;
};

template <class T>
concept DecodesAsShared = requires(const Decoder& decoder) {
    { T::decode(decoder) } -> std::convertible_to<std::shared_ptr<T>>;
};

template <class T>
concept EncodesItself = requires(const T& value, Encoder& encoder) { value.encode(encoder); };

// A model type reads itself with a static decode(const Decoder&) and writes itself with encode(Encoder&) const.
template <class T, class Enable> struct Coding {
    static T decode(const Decoder& decoder)
        requires DecodesAsValue<T>
    {
        return T::decode(decoder);
    }
    static void encode(Encoder& encoder, const T& value)
        requires EncodesItself<T>
    {
        value.encode(encoder);
    }
};

template <> struct Coding<bool> {
    static bool decode(const Decoder& decoder) { return decoder.decodeBool(); }
    static std::optional<bool> decodeIfReadable(const Decoder& decoder) {
        return decoder.kind() == ValueKind::boolean ? std::optional(decoder.decodeBool()) : std::nullopt;
    }
    static void encode(Encoder& encoder, bool value) { encoder.encodeBool(value); }
};

template <> struct Coding<double> {
    static double decode(const Decoder& decoder) { return decoder.decodeDouble(); }
    static std::optional<double> decodeIfReadable(const Decoder& decoder) {
        return decoder.doubleIfReadable();
    }
    static void encode(Encoder& encoder, double value) { encoder.encodeDouble(value); }
};

template <> struct Coding<float> {
    static float decode(const Decoder& decoder) { return static_cast<float>(decoder.decodeDouble()); }
    static void encode(Encoder& encoder, float value) { encoder.encodeDouble(value); }
};

// Integers read from any number that is whole and in range.
template <class Integer>
struct Coding<Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>>> {
    static Integer decode(const Decoder& decoder) {
        if constexpr (std::is_signed_v<Integer>) {
            auto value = decoder.decodeInt64();
            if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) {
                decoder.failDataCorrupted("Parsed JSON number <" + std::to_string(value) + "> does not fit.");
            }
            return static_cast<Integer>(value);
        } else {
            auto value = decoder.decodeUInt64();
            if (value > std::numeric_limits<Integer>::max()) {
                decoder.failDataCorrupted("Parsed JSON number <" + std::to_string(value) + "> does not fit.");
            }
            return static_cast<Integer>(value);
        }
    }
    static std::optional<Integer> decodeIfReadable(const Decoder& decoder)
        requires std::is_same_v<Integer, std::int64_t>
    {
        return decoder.int64IfReadable();
    }
    static void encode(Encoder& encoder, Integer value) {
        if constexpr (std::is_signed_v<Integer>) {
            encoder.encodeInt64(value);
        } else {
            encoder.encodeUInt64(value);
        }
    }
};

template <> struct Coding<std::string> {
    static std::string decode(const Decoder& decoder) { return decoder.decodeString(); }
    static std::optional<std::string> decodeIfReadable(const Decoder& decoder) {
        return decoder.kind() == ValueKind::string ? std::optional(decoder.decodeString()) : std::nullopt;
    }
    static void encode(Encoder& encoder, const std::string& value) { encoder.encodeString(value); }
};

template <> struct Coding<std::string_view> {
    static void encode(Encoder& encoder, std::string_view value) { encoder.encodeString(value); }
};

template <std::size_t Size> struct Coding<char[Size]> {
    static void encode(Encoder& encoder, const char (&value)[Size]) { encoder.encodeString(value); }
};

// Enumerations with a raw-value table: an unknown raw value is corrupted data.
template <class Enum> struct Coding<Enum, std::enable_if_t<HasRawValues<Enum>>> {
    using Raw = typename std::remove_cvref_t<decltype(rawValues<Enum>)>::RawType;

    static Enum decode(const Decoder& decoder) {
        if constexpr (std::is_same_v<Raw, std::string_view>) {
            auto raw = decoder.decodeStringView();
            if (auto value = fromRawValue<Enum>(raw)) {
                return *value;
            }
            decoder.failDataCorrupted("Cannot initialize enumeration from invalid String value " + std::string(raw));
        } else {
            auto raw = decoder.decodeInt64();
            if (auto value = fromRawValue<Enum>(raw)) {
                return *value;
            }
            decoder.failDataCorrupted("Cannot initialize enumeration from invalid Int value " + std::to_string(raw));
        }
    }
    static std::optional<Enum> decodeIfReadable(const Decoder& decoder) {
        if constexpr (std::is_same_v<Raw, std::string_view>) {
            if (decoder.kind() != ValueKind::string) {
                return std::nullopt;
            }
            return fromRawValue<Enum>(decoder.decodeStringView());
        } else {
            auto raw = decoder.int64IfReadable();
            return raw ? fromRawValue<Enum>(*raw) : std::nullopt;
        }
    }
    static void encode(Encoder& encoder, Enum value) {
        if constexpr (std::is_same_v<Raw, std::string_view>) {
            encoder.encodeString(rawValue(value));
        } else {
            encoder.encodeInt64(rawValue(value));
        }
    }
};

// Reference-counted model objects: decoded through their own factory, encoded through their (virtual) encoder. A
// value type held apart and shared (a large part that few objects have) is decoded as a value, into a shared block.
template <class T> struct Coding<std::shared_ptr<T>> {
    static std::shared_ptr<T> decode(const Decoder& decoder)
        requires DecodesAsShared<T> || DecodesAsValue<std::remove_const_t<T>>
    {
        if constexpr (DecodesAsShared<T>) {
            return T::decode(decoder);
        } else {
            return std::make_shared<T>(Coding<std::remove_const_t<T>>::decode(decoder));
        }
    }
    static void encode(Encoder& encoder, const std::shared_ptr<T>& value) {
        if (!value) {
            encoder.encodeNil();
            return;
        }
        Coding<std::remove_const_t<T>>::encode(encoder, *value);
    }
};

// Arrays: one failing element fails the whole array.
template <class T> struct Coding<std::vector<T>> {
    static std::vector<T> decode(const Decoder& decoder) {
        auto elements = decoder.unkeyedContainer();
        std::vector<T> result;
        result.reserve(elements.count());
        while (!elements.isAtEnd()) {
            result.push_back(elements.template decode<T>());
        }
        return result;
    }
    static void encode(Encoder& encoder, const std::vector<T>& values) {
        auto elements = encoder.unkeyedContainer();
        for (const auto& value : values) {
            elements.encode(value);
        }
    }
};

// Optional values inside arrays and maps: null is absent.
template <class T> struct Coding<std::optional<T>> {
    static std::optional<T> decode(const Decoder& decoder) {
        if (decoder.decodeNil()) {
            return std::nullopt;
        }
        return Coding<T>::decode(decoder);
    }
    static void encode(Encoder& encoder, const std::optional<T>& value) {
        if (!value) {
            encoder.encodeNil();
            return;
        }
        Coding<T>::encode(encoder, *value);
    }
};

// Objects read as maps from their keys; written in the map's key order.
template <class T, class Compare> struct Coding<std::map<std::string, T, Compare>> {
    static std::map<std::string, T, Compare> decode(const Decoder& decoder) {
        auto members = decoder.container();
        std::map<std::string, T, Compare> result;
        for (auto key : members.allKeys()) {
            result.insert_or_assign(std::string(key), members.template decode<T>(key));
        }
        return result;
    }
    static void encode(Encoder& encoder, const std::map<std::string, T, Compare>& values) {
        auto members = encoder.container();
        for (const auto& [key, value] : values) {
            members.encode(key, value);
        }
    }
};

} // namespace platform::json

#include "Platform/Date.hpp"

namespace platform::json {

// Dates follow the coder's strategy: seconds since the reference date, or the tool's text format. A text that is no
// date of that format is corrupted data; a date the format cannot hold fails the encoding.
Date decodeDate(const Decoder& decoder);
void encodeDate(Encoder& encoder, Date date);

template <> struct Coding<Date> {
    static Date decode(const Decoder& decoder) { return decodeDate(decoder); }
    static void encode(Encoder& encoder, const Date& date) { encodeDate(encoder, date); }
};

} // namespace platform::json

#include "Platform/SharedText.hpp"
#include "Platform/Url.hpp"

namespace platform::json {

// URLs travel as their absolute text; any other text is corrupted data.
template <> struct Coding<Url> {
    static Url decode(const Decoder& decoder) {
        if (auto url = Url::make(decoder.decodeStringView())) {
            return *url;
        }
        decoder.failDataCorrupted("Invalid URL string.");
    }
    static void encode(Encoder& encoder, const Url& url) { encoder.encodeString(url.absoluteString()); }
};

// Shared text reads and writes as the text it holds.
template <> struct Coding<SharedText> {
    static SharedText decode(const Decoder& decoder) { return decoder.decodeString(); }
    static void encode(Encoder& encoder, const SharedText& text) { encoder.encodeString(text.view()); }
};

} // namespace platform::json
