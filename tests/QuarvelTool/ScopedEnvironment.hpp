#pragma once

// Sets environment variables for one test, and for the tool runs it spawns, and puts the earlier values back when
// the test ends.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment() {
        for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
            apply(entry->first, entry->second);
        }
    }

    // None removes the variable.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* current = std::getenv(name.c_str());
        saved_.emplace_back(name, current != nullptr ? std::optional<std::string>(current) : std::nullopt);
        apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace fixture
