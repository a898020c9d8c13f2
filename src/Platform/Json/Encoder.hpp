#pragma once

#include "Platform/Json/Decoder.hpp"
#include "Platform/Json/Errors.hpp"
#include "Platform/Json/UserInfo.hpp"
#include "Platform/Json/Writer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

template <class T, class Enable> struct Coding;

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;
class EncodingStream;

// Writes one JSON value as text, straight into the output: nothing is built to be written later. Several encoders
// may write into one object (a subclass and its base), each key once: a key written twice into one object fails with
// an EncodingError at the object's coding path. Keys are told apart as written, so two keys that differ only in bytes
// replaced as not UTF-8 are one key. A nested encoder or container must be finished before its parent writes again,
// and a value that an encoder leaves unwritten is null.
class Encoder {
public:
    Encoder(EncodingStream* stream, std::uint64_t value) : stream_(stream), value_(value) {}

    // Starts the value as an object, or goes on writing into it when this encoder already made it one.
    KeyedEncodingContainer container();
    // Starts the value as an array, or goes on appending to it when this encoder already made it one.
    UnkeyedEncodingContainer unkeyedContainer();
    Encoder& singleValueContainer() { return *this; }

    template <class T> void encode(const T& value) { Coding<T>::encode(*this, value); }
    void encodeNil();
    void encodeBool(bool value);
    // Non-finite numbers fail with an EncodingError.
    void encodeDouble(double value);
    void encodeInt64(std::int64_t value);
    void encodeUInt64(std::uint64_t value);
    // Text that is not UTF-8 fails with an EncodingError unless the output replaces it.
    void encodeString(std::string_view value);

    const CodingContext& context() const;
    const UserInfo& userInfo() const { return context().userInfo; }

    [[noreturn]] void failInvalidValue(std::string message) const;

private:
    EncodingStream* stream_;
    // Which value of the stream this encoder writes; values are numbered as they are begun.
    std::uint64_t value_;
};

class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(EncodingStream* stream, std::uint64_t object) : stream_(stream), object_(object) {}

    template <class T> void encode(std::string_view key, const T& value) {
        Encoder valueEncoder = encoder(key);
        Coding<T>::encode(valueEncoder, value);
    }
    // Writes nothing for an absent value; absent is never written as null.
    template <class T> void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) {
            encode(key, *value);
        }
    }
    template <class T> void encodeIfPresent(std::string_view key, const std::shared_ptr<T>& value) {
        if (value) {
            encode(key, value);
        }
    }
    void encodeNil(std::string_view key);

    KeyedEncodingContainer nestedContainer(std::string_view key) { return encoder(key).container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);
    // Writes the key; the encoder writes its value.
    Encoder encoder(std::string_view key);
    // An encoder for the object itself, for writing other types' keys into it.
    Encoder selfEncoder() { return Encoder(stream_, object_); }

    const CodingContext& context() const;
    const UserInfo& userInfo() const { return context().userInfo; }
    // The keys and indices that lead from the root of the encoded value to this object, for an error: found by
    // reading the output back, since the encoder keeps no path while it writes.
    std::vector<std::string> codingPath() const;

private:
    EncodingStream* stream_;
    std::uint64_t object_;
};

class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(EncodingStream* stream, std::uint64_t array) : stream_(stream), array_(array) {}

    template <class T> void encode(const T& value) {
        Encoder elementEncoder = appendEncoder();
        Coding<T>::encode(elementEncoder, value);
    }
    void encodeNil();
    KeyedEncodingContainer nestedContainer() { return appendEncoder().container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer() { return appendEncoder().unkeyedContainer(); }
    // An encoder for a new element at the end.
    Encoder appendEncoder();

    const CodingContext& context() const;

private:
    EncodingStream* stream_;
    std::uint64_t array_;
};

// Calls a function of one Encoder& argument without owning it or allocating.
class EncodeFunction {
public:
    template <class Function>
    EncodeFunction(Function& function) // NOLINT(google-explicit-constructor): a view of the caller's function
        : function_(&function), call_([](void* function, Encoder& encoder) {
              (*static_cast<Function*>(function))(encoder);
          }) {}

    void operator()(Encoder& encoder) const { call_(function_, encoder); }

private:
    void* function_;
    void (*call_)(void*, Encoder&);
};

// Appends the value that `encode` writes to the output as compact JSON text: keys in the order written, integers
// plain, doubles in their shortest round-trip form. Non-finite numbers, a key written twice into one object and text
// that is not UTF-8 (unless it is to be replaced by U+FFFD) fail with an EncodingError; on failure the output is left
// as it was.
void appendEncoded(TextBuffer& output, EncodeFunction encode, const CodingContext& context = {},
                   InvalidTextHandling invalidText = InvalidTextHandling::fail);

// Encodes one value and appends it to the output as compact JSON text.
template <class T>
void appendEncodedText(TextBuffer& output, const T& value, const CodingContext& context = {},
                       InvalidTextHandling invalidText = InvalidTextHandling::fail) {
    auto encode = [&value](Encoder& encoder) { Coding<T>::encode(encoder, value); };
    appendEncoded(output, EncodeFunction(encode), context, invalidText);
}

// Encodes one value as compact JSON text.
template <class T>
std::string encodeToText(const T& value, const CodingContext& context = {},
                         InvalidTextHandling invalidText = InvalidTextHandling::fail) {
    TextBuffer output;
    appendEncodedText(output, value, context, invalidText);
    return std::string(output.text());
}

} // namespace platform::json
