#pragma once

#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Shared helpers of the partial-payload tests.
namespace partialtesting {

using designmodel::decode;

// Where the decode failed, as "key[0].key"; a decode that succeeds is a test failure.
template <class Partial> std::string failurePath(std::string_view json) {
    const auto error = testsupport::decodingFailure<Partial>(json);
    if (!error) {
        ADD_FAILURE() << "decoded without an error: " << json;
        return {};
    }
    std::string path;
    for (const auto& component : error->codingPath()) {
        path += (path.empty() || component.front() == '[' ? "" : ".") + component;
    }
    return path;
}

// One input that must fail, and the coding path at which it must fail.
struct FailureCase {
    std::string input;
    const char* path;
};

template <class Partial, std::size_t Count> void expectFailures(const FailureCase (&cases)[Count]) {
    for (const auto& testCase : cases) {
        EXPECT_EQ(failurePath<Partial>(testCase.input), testCase.path) << testCase.input;
    }
}

} // namespace partialtesting
