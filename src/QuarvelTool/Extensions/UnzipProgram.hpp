#pragma once

#include "Platform/Process.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// The unzip the tool runs, for dump's documents and for install's plugin releases alike.
struct UnzipProgram {
    static constexpr std::string_view path = "/usr/bin/unzip";

    // unzip takes options from the caller's environment (UNZIP, UNZIPOPT: -j would unpack without the folders) and
    // spells names by its locale: it runs with a UTF-8 locale and nothing else in its environment, so that it unpacks
    // the same files however the tool was started.
    static platform::Process::LaunchOptions fixedEnvironment() {
        platform::Process::LaunchOptions options;
        options.environment = std::vector<std::string>{"LC_ALL=C.UTF-8"};
        return options;
    }
};

} // namespace quarveltool
