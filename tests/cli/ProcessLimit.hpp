#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace fixture {

// Limits of this process that the tool it starts inherits, set for one scope.
class ProcessLimit {
public:
    ProcessLimit(int resource, rlim_t value) : resource_(resource) {
        ::getrlimit(resource, &previous_);
        rlimit limited{value, previous_.rlim_max};
        EXPECT_EQ(::setrlimit(resource, &limited), 0);
    }
    ~ProcessLimit() { ::setrlimit(resource_, &previous_); }
    ProcessLimit(const ProcessLimit&) = delete;
    ProcessLimit& operator=(const ProcessLimit&) = delete;

private:
    int resource_;
    rlimit previous_{};
};

} // namespace fixture
