#pragma once

#include <string>
#include <vector>

namespace cli {

struct ToolRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs the built quarveltool with the arguments, without a shell, and collects both outputs to the end. Standard
// output goes to the file instead when one is named.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& standardOutputFile = "");

} // namespace cli
