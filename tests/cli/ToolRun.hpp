#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace cli {

// Whether the environment asks for a file system that refuses renameat2's flags (QUARVEL_TEST_RENAME_FLAGS_REFUSED
// set), as network and FUSE file systems do.
bool renameFlagsRefused();
// Why the tool cannot run here as the environment asks, where rename flags are to be refused and no filter can refuse
// them: a test that runs the tool is skipped then, saying why, rather than passing without the refusal.
std::optional<std::string> whyRenameFlagsCannotBeRefused();

// The program that runs the built tool with the arguments, and the arguments it takes: the tool itself, or, where
// rename flags are to be refused, the tool under RenameFlagsRefused, which has the system refuse them for the tool and
// every child it starts.
struct ToolCommand {
    std::string executable;
    std::vector<std::string> arguments;
};
ToolCommand toolCommand(const std::vector<std::string>& arguments);

struct ToolRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs the built quarveltool with the arguments, without a shell, and collects both outputs to the end. Standard
// output goes to the file instead when one is named. The tool holds no other descriptor of the test's.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& standardOutputFile = "");

// Copies the built tool, and the program that refuses rename flags for it, into the folder, open to every user: a test
// that runs the tool as another user runs these copies, for that user may not reach the build folder.
void copyToolInto(const std::filesystem::path& folder);
// Runs the tool copied into the folder as runTool runs the built one.
ToolRun runToolCopiedInto(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// Runs the built quarveltool as runTool does, with a soft limit of open files of its own: the test's process keeps its
// own limit, and with it the descriptors it needs to start the tool and collect its outputs.
ToolRun runToolWithOpenFiles(const std::vector<std::string>& arguments, int openFiles);

// Runs the built quarveltool as runTool does, with limits on file sizes of its own, soft and hard, in bytes
// (RLIM_INFINITY for none): the test's process keeps its own, whose hard limit it could not raise again once lowered.
ToolRun runToolWithFileSizeLimits(const std::vector<std::string>& arguments, rlim_t soft, rlim_t hard);

// The options of parse, written out in full as every run must give them.
struct ParseOptions {
    std::string barrelType = "project";
    std::string keepGroupedLayerNames = "false";
    std::string keepGroupedSymbolNames = "false";
    std::string useSymbolInstanceNames = "false";
    std::string convertSymbolsToComponents = "false";
    std::string importSortingType = "layerList";

    std::vector<std::string> arguments() const;
};

// The text as it stands in a property list's XML form.
std::string escapedXML(const std::string& text);

} // namespace cli
