#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Shared helpers of the design-model tests: decode a JSON text into a model type, write it back and compare.
namespace designmodel {

// Reference types decode into shared pointers, small values into themselves.
template <class T> using Decoded = std::conditional_t<platform::json::DecodesAsShared<T>, std::shared_ptr<T>, T>;

inline platform::json::CodingContext plainContext() {
    return {};
}

inline platform::json::CodingContext importContext() {
    platform::json::CodingContext context;
    context.userInfo.set("fromImportSource", true);
    return context;
}

template <class T> Decoded<T> decode(std::string_view json, const platform::json::CodingContext& context = {}) {
    return platform::json::decodeText<Decoded<T>>(json, context);
}

template <class T> std::string roundTrip(std::string_view json, const platform::json::CodingContext& context = {}) {
    return platform::json::encodeToText(decode<T>(json, context), context);
}

// One decode → encode case; an empty expectation means the input comes back unchanged.
struct RoundTripCase {
    const char* name;
    const char* input;
    const char* expected = "";

    std::string expectedText() const { return *expected ? expected : input; }
};

template <class T, std::size_t Count>
void expectRoundTrips(const RoundTripCase (&cases)[Count], const platform::json::CodingContext& context = {}) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(roundTrip<T>(testCase.input, context), testCase.expectedText());
    }
}

// One input that must fail to decode, with the kind of failure expected.
struct FailureCase {
    const char* name;
    const char* input;
    platform::json::DecodingError::Kind kind;
};

template <class T, std::size_t Count>
void expectDecodingFailures(const FailureCase (&cases)[Count], const platform::json::CodingContext& context = {}) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            decode<T>(testCase.input, context);
            ADD_FAILURE() << "decoded without an error";
        } catch (const platform::json::DecodingError& error) {
            EXPECT_EQ(error.kind(), testCase.kind) << error.description();
        }
    }
}

// One input that must fail to decode, with the kind of failure and the coding path the error names.
struct FailureAtCase {
    std::string input;
    platform::json::DecodingError::Kind kind;
    std::vector<std::string> codingPath;
};

template <class T>
void expectDecodingFailuresAt(const std::vector<FailureAtCase>& cases,
                              const platform::json::CodingContext& context = {}) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        try {
            decode<T>(testCase.input, context);
            ADD_FAILURE() << "decoded without an error";
        } catch (const platform::json::DecodingError& error) {
            EXPECT_EQ(error.kind(), testCase.kind) << error.description();
            EXPECT_EQ(error.codingPath(), testCase.codingPath) << error.description();
        }
    }
}

} // namespace designmodel
