#pragma once

#include "Platform/Json/Coding.hpp"

#include <string_view>

namespace ModelKit {

// Reads the fields of a partial payload from one JSON object. A payload carries only what the service sent, so
// every read leaves a field empty rather than filling in a default (no "", no [], no false, no new identifier).
class PartialReader {
public:
    template <class T> using Field = platform::json::Optional<T>;

    // Opens the payload's object; a value that is not an object fails here, before any field is read.
    explicit PartialReader(const platform::json::Decoder& decoder) : keys_(decoder.container()) {}

    // Absent or null leaves the field empty; a present value that cannot be read fails the payload.
    template <class T> Field<T> optional(std::string_view key) const { return keys_.decodeIfPresent<T>(key); }

    // The second key is read only when the first is absent or null. A present first value that cannot be read
    // fails the payload without looking at the second.
    template <class T> Field<T> optional(std::string_view key, std::string_view fallBackKey) const {
        if (auto value = optional<T>(key)) {
            return value;
        }
        return optional<T>(fallBackKey);
    }

    // Never fails: whatever cannot be read, an unknown enumeration text included, leaves the field empty.
    template <class T> Field<T> lenient(std::string_view key) const { return keys_.decodeLeniently<T>(key); }

    // The payload's object, for fields that have a reader of their own.
    const platform::json::KeyedDecodingContainer& container() const { return keys_; }

private:
    platform::json::KeyedDecodingContainer keys_;
};

} // namespace ModelKit
