#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Errors.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Inputs that must fail to decode: the decoding, the checks of the failure, and the documents that differ from a
// good one in a single member.
namespace testsupport {

// Reference types decode into shared pointers, small values into themselves.
template <class T> using Decoded = std::conditional_t<platform::json::DecodesAsShared<T>, std::shared_ptr<T>, T>;

// The decoding error that reading the text as a T raises, or nothing when it decodes.
template <class T>
std::optional<platform::json::DecodingError> decodingFailure(std::string_view json,
                                                             const platform::json::CodingContext& context = {}) {
    try {
        platform::json::decodeText<Decoded<T>>(json, context);
    } catch (const platform::json::DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

// Checks that reading the text as a T fails with the kind of failure, and at the coding path when one is given.
// The error comes back for the checks only some inputs need.
template <class T>
std::optional<platform::json::DecodingError>
expectDecodingFailure(std::string_view json, platform::json::DecodingError::Kind kind,
                      const platform::json::CodingContext& context = {},
                      const std::optional<std::vector<std::string>>& codingPath = std::nullopt) {
    auto error = decodingFailure<T>(json, context);
    if (!error) {
        ADD_FAILURE() << "decoded without an error";
        return error;
    }
    EXPECT_EQ(error->kind(), kind) << error->description();
    if (codingPath) {
        EXPECT_EQ(error->codingPath(), *codingPath) << error->description();
    }
    return error;
}

// One input that must fail to decode, with the kind of failure expected.
struct DecodingFailureCase {
    std::string name;
    std::string input;
    platform::json::DecodingError::Kind kind;
};

template <class T>
void expectDecodingFailures(std::span<const DecodingFailureCase> cases,
                            const platform::json::CodingContext& context = {}) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        expectDecodingFailure<T>(testCase.input, testCase.kind, context);
    }
}

// One input that must fail to decode, with the kind of failure and the coding path the error names.
struct DecodingFailureAtCase {
    std::string input;
    platform::json::DecodingError::Kind kind;
    std::vector<std::string> codingPath;
};

template <class T>
void expectDecodingFailuresAt(const std::vector<DecodingFailureAtCase>& cases,
                              const platform::json::CodingContext& context = {}) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        expectDecodingFailure<T>(testCase.input, testCase.kind, context, testCase.codingPath);
    }
}

// The document with one piece of its text (a whole member, a key or a value) replaced, or left out when the
// replacement is empty.
inline std::string documentWith(std::string_view document, std::string_view piece, std::string_view replacement) {
    std::string text(document);
    const auto position = text.find(piece);
    if (position == std::string::npos) {
        ADD_FAILURE() << "the document holds no " << piece;
        return text;
    }
    return text.replace(position, piece.size(), replacement);
}

// An object's members, each a name and its JSON text, in order.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// The object of the members with the named one's text replaced by the value, or left out when there is none.
inline std::string objectWith(const JsonMembers& members, const std::string& key,
                              const std::optional<std::string>& value) {
    std::string json;
    for (const auto& [name, text] : members) {
        if (name == key && !value) {
            continue;
        }
        json += (json.empty() ? "{" : ",") + ("\"" + name + "\":") + (name == key ? *value : text);
    }
    return json + "}";
}

} // namespace testsupport
