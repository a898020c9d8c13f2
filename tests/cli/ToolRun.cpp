/*
 * Starts the built tool as a child process and collects its exit status and both outputs. The run
 * functions each build a command line and hand it to runProgram, which spawns the child, drains
 * its pipes and then reaps it. An environment variable decides whether the tool is started
 * directly or through a wrapper program, so the same tests serve for both. Limits are set by
 * putting a shell or prlimit in front, which then becomes the tool.
 */
#include "cli/ToolRun.hpp"

#include "Support/SystemCallFilter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace cli {

namespace {

// Both ends stay -1 when the pipe can't be made. There is no destructor: runProgram closes the
// write ends, and drain closes each read end when its reading is over.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            readEnd = ends[0];
            writeEnd = ends[1];
        }
    }
};

// Reads both pipes until each reaches its end, so that neither output can fill up and stall the child.
void drain(int output, int error, ToolRun& run) {
    std::array<pollfd, 2> pipes{pollfd{output, POLLIN, 0}, pollfd{error, POLLIN, 0}};
    std::array<std::string*, 2> targets{&run.standardOutput, &run.standardError};
    int open = 2;
    while (open > 0) {
        if (::poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (std::size_t index = 0; index < pipes.size(); ++index) {
            // Any event counts, not just POLLIN, since a closed pipe may report only a hang-up;
            // the read below then returns 0 and ends it.
            if (pipes[index].fd < 0 || pipes[index].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t count = ::read(pipes[index].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[index]->append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            // An interrupted read leaves the pipe open for the next poll. End of file and other
            // errors go on to close it.
            if (count < 0 && errno == EINTR) {
                continue;
            }
            ::close(pipes[index].fd);
            // poll ignores entries with a negative descriptor, so the other pipe can be waited for
            // alone.
            pipes[index].fd = -1;
            --open;
        }
    }
}

// Runs the program, the command's first element, with the arguments that follow it.
ToolRun runProgram(std::vector<std::string> command, const std::string& standardOutputFile) {
    ToolRun run;
    Pipe output;
    Pipe error;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With a file named, the child writes there and run.standardOutput stays empty. The file must
    // exist already, as it is opened without O_CREAT, and it is not truncated.
    if (standardOutputFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, output.writeEnd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutputFile.c_str(), O_WRONLY, 0);
    }
    // The actions run in the order they are added, so both duplications must come before the
    // closefrom, which closes the pipe ends they copy.
    posix_spawn_file_actions_adddup2(&actions, error.writeEnd, STDERR_FILENO);
    // The program starts with its standard streams only, whatever the test holds open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // These pointers lead into the strings of command, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = -1;
    // No search through PATH takes place, so the first element has to be a path. The error number
    // is the return value, not errno.
    int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output.writeEnd);
    ::close(error.writeEnd);
    if (spawned != 0) {
        ADD_FAILURE() << "Starting " << argv[0] << " failed: " << spawned;
        ::close(output.readEnd);
        ::close(error.readEnd);
        return run;
    }
    // Reading comes before waiting, because a child blocked on a full pipe would never exit. The
    // parent's own write ends are closed by now; otherwise the reads would never reach the end.
    drain(output.readEnd, error.readEnd, run);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal is reported as a shell does it: SIGKILL, number 9, gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The tool and the program that runs it with rename flags refused.
struct ToolPrograms {
    std::string tool;
    std::string wrapper;
};

// The one place that names the copies, so that copying and running agree on them.
ToolPrograms copiedTool(const std::filesystem::path& folder) {
    return {(folder / "quarveltool").string(), (folder / "RenameFlagsRefused").string()};
}

ToolCommand toolCommandOf(const ToolPrograms& programs, const std::vector<std::string>& arguments) {
    if (!renameFlagsRefused()) {
        return {programs.tool, arguments};
    }
    // The wrapper gets the tool's path as its first argument: the arguments "source", "x" become
    // the tool, "source", "x".
    std::vector<std::string> wrapped{programs.tool};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return {programs.wrapper, std::move(wrapped)};
}

// The command that runs the tool with the arguments, as toolCommand gives it.
std::vector<std::string> toolCommandLine(const std::vector<std::string>& arguments) {
    auto [executable, toolArguments] = toolCommand(arguments);
    std::vector<std::string> command{executable};
    command.insert(command.end(), toolArguments.begin(), toolArguments.end());
    return command;
}

} // namespace

bool renameFlagsRefused() {
    return std::getenv("QUARVEL_TEST_RENAME_FLAGS_REFUSED") != nullptr;
}

// None also when no refusal was asked for, since the filter is not needed then.
std::optional<std::string> whyRenameFlagsCannotBeRefused() {
    return renameFlagsRefused() ? fixture::whySystemCallsCannotBeFiltered() : std::nullopt;
}

ToolCommand toolCommand(const std::vector<std::string>& arguments) {
    return toolCommandOf({QUARVELTOOL_EXECUTABLE, RENAME_FLAGS_REFUSED_EXECUTABLE}, arguments);
}

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& standardOutputFile) {
    return runProgram(toolCommandLine(arguments), standardOutputFile);
}

// Copies the wrapper too, so that a later run works whichever program toolCommandOf picks.
// Existing copies are overwritten.
void copyToolInto(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    auto copies = copiedTool(folder);
    for (const auto& [built, copy] : {std::pair<fs::path, fs::path>{QUARVELTOOL_EXECUTABLE, copies.tool},
                                      std::pair<fs::path, fs::path>{RENAME_FLAGS_REFUSED_EXECUTABLE, copies.wrapper}}) {
        fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
}

// Needs copyToolInto to have filled the folder first.
ToolRun runToolCopiedInto(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    auto [executable, toolArguments] = toolCommandOf(copiedTool(folder), arguments);
    std::vector<std::string> command{executable};
    command.insert(command.end(), toolArguments.begin(), toolArguments.end());
    return runProgram(std::move(command), "");
}

// The shell lowers the limit of its own process and then becomes the tool, which keeps it.
ToolRun runToolWithOpenFiles(const std::vector<std::string>& arguments, int openFiles) {
    // The second "sh" becomes $0 and the limit $1; shift drops the limit, leaving the tool's
    // command in "$@". Only the soft limit is lowered, and the tool doesn't start if that fails.
    std::vector<std::string> command{"/bin/sh", "-c", R"(ulimit -S -n "$1" && shift && exec "$@")", "sh",
                                     std::to_string(openFiles)};
    auto tool = toolCommandLine(arguments);
    command.insert(command.end(), tool.begin(), tool.end());
    return runProgram(std::move(command), "");
}

// prlimit lowers the limits of its own process and then becomes the tool, which keeps them.
ToolRun runToolWithFileSizeLimits(const std::vector<std::string>& arguments, rlim_t soft, rlim_t hard) {
    auto text = [](rlim_t limit) { return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit); };
    // A soft limit of 4096 with an infinite hard one gives --fsize=4096:unlimited. The "--" keeps
    // prlimit from reading the tool's options as its own.
    std::vector<std::string> command{"/usr/bin/prlimit", "--fsize=" + text(soft) + ":" + text(hard), "--"};
    auto tool = toolCommandLine(arguments);
    command.insert(command.end(), tool.begin(), tool.end());
    return runProgram(std::move(command), "");
}

// Every option is passed with its value as a separate argument, even where the value is empty.
std::vector<std::string> ParseOptions::arguments() const {
    return {"--barrel-type",
            barrelType,
            "--keep-grouped-layer-names",
            keepGroupedLayerNames,
            "--keep-grouped-symbol-names",
            keepGroupedSymbolNames,
            "--use-symbol-instance-names",
            useSymbolInstanceNames,
            "--convert-symbols-to-components",
            convertSymbolsToComponents,
            "--import-sorting-type",
            importSortingType};
}

// Fit for element text, not for attribute values, as quotes stay unescaped. Working from the
// original characters keeps the added ampersands from being escaped again: "a<b" becomes "a&lt;b".
std::string escapedXML(const std::string& text) {
    std::string escaped;
    for (char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace cli
