#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/DecodingFailures.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Shared helpers of the design-model tests: decode a JSON text into a model type, write it back and compare.
// Inputs that must fail to decode go through testsupport's checks.
namespace designmodel {

using testsupport::Decoded;
using testsupport::importContext;

inline platform::json::CodingContext plainContext() {
    return {};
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

} // namespace designmodel
