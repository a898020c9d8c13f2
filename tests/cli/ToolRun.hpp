#pragma once

#include <string>
#include <vector>

namespace cli {

struct ToolRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs the built quarveltool with the arguments, without a shell, and collects both outputs to the end.
ToolRun runTool(const std::vector<std::string> &arguments);

} // namespace cli
