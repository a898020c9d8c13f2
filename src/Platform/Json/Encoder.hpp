#pragma once

#include "Platform/Json/Arena.hpp"
#include "Platform/Json/Decoder.hpp"
#include "Platform/Json/Errors.hpp"
#include "Platform/Json/UserInfo.hpp"
#include "Platform/Json/Writer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

template <class T, class Enable> struct Coding;

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;
class EncodedNode;
class EncodedArray;
class EncodedObject;

// What all encoders of one tree share: the arena its nodes live in and the coder's options.
struct EncodingScope {
    Arena arena;
    CodingContext context;
};

// Writes one JSON value into the tree being built. Several encoders may write into one object: a repeated key
// replaces the earlier value in place. A nested encoder or container must be finished before its parent writes
// again.
class Encoder {
public:
    Encoder(EncodedNode* target, EncodingScope* scope) : target_(target), scope_(scope) {}

    // Turns the value into an object unless it already is one, and writes into it.
    KeyedEncodingContainer container();
    // Turns the value into an array unless it already is one, and appends to it.
    UnkeyedEncodingContainer unkeyedContainer();
    Encoder& singleValueContainer() { return *this; }

    template <class T> void encode(const T& value) { Coding<T>::encode(*this, value); }
    void encodeNil();
    void encodeBool(bool value);
    // Non-finite numbers fail with an EncodingError.
    void encodeDouble(double value);
    void encodeInt64(std::int64_t value);
    void encodeUInt64(std::uint64_t value);
    void encodeString(std::string_view value);

    const CodingContext& context() const { return scope_->context; }
    const UserInfo& userInfo() const { return scope_->context.userInfo; }

    [[noreturn]] void failInvalidValue(std::string message) const;

private:
    EncodedNode* target_;
    EncodingScope* scope_;
};

class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(EncodedNode* node, EncodedObject* object, EncodingScope* scope)
        : node_(node), object_(object), scope_(scope) {}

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
    // An encoder for the value under the key (replacing any earlier value).
    Encoder encoder(std::string_view key);
    // An encoder for the object itself, for writing other types' keys into it.
    Encoder selfEncoder() { return Encoder(node_, scope_); }

    const CodingContext& context() const { return scope_->context; }
    const UserInfo& userInfo() const { return scope_->context.userInfo; }

private:
    EncodedNode* node_;
    EncodedObject* object_;
    EncodingScope* scope_;
};

class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(EncodedArray* array, EncodingScope* scope) : array_(array), scope_(scope) {}

    template <class T> void encode(const T& value) {
        Encoder elementEncoder = appendEncoder();
        Coding<T>::encode(elementEncoder, value);
    }
    void encodeNil();
    KeyedEncodingContainer nestedContainer() { return appendEncoder().container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer() { return appendEncoder().unkeyedContainer(); }
    // An encoder for a new element at the end.
    Encoder appendEncoder();
    std::size_t count() const;

    const CodingContext& context() const { return scope_->context; }

private:
    EncodedArray* array_;
    EncodingScope* scope_;
};

// An encoded JSON tree, kept behind a pointer so that model headers never include the tree's types. The tree
// lives in one arena: building it is a pointer bump per node and dropping it frees the arena's blocks at once.
class EncodedValue {
public:
    EncodedValue();
    ~EncodedValue();
    EncodedValue(EncodedValue&&) noexcept;
    EncodedValue& operator=(EncodedValue&&) noexcept;

    Encoder encoder(const CodingContext& context);

    // Compact JSON text; fails with an EncodingError for text that is not UTF-8 unless it is to be replaced.
    std::string text(InvalidTextHandling invalidText = InvalidTextHandling::fail) const;
    // The same text appended to the output, which is left as it was on failure.
    void appendText(TextBuffer& output, InvalidTextHandling invalidText = InvalidTextHandling::fail) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

// Encodes one value and writes it as compact JSON text.
template <class T> std::string encodeToText(const T& value, const CodingContext& context = {}) {
    EncodedValue encoded;
    Encoder encoder = encoded.encoder(context);
    Coding<T>::encode(encoder, value);
    return encoded.text();
}

// Encodes one value and appends it to the output as compact JSON text.
template <class T> void appendEncodedText(TextBuffer& output, const T& value, const CodingContext& context = {}) {
    EncodedValue encoded;
    Encoder encoder = encoded.encoder(context);
    Coding<T>::encode(encoder, value);
    encoded.appendText(output);
}

} // namespace platform::json
