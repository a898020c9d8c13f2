#pragma once

#include <string_view>

namespace quarveltool {

// The root command: it names the six subcommands and, when none is given, prints the tool's version.
struct QuarvelTool {
    static constexpr std::string_view commandName = "quarveltool";
    static constexpr std::string_view abstract = "Quarvel Tool for Sketch.";

    // Reads the arguments and runs the chosen command. Returns the process's exit status: 0 once a command has run,
    // the parser's status for arguments it refuses, 1 when a command could not print its failure envelope.
    static int main(int argc, const char* const* argv);
    static void run();
};

} // namespace quarveltool
