#include "QuarvelTool/QuarvelTool.hpp"

#include "QuarvelTool/Subcommands/Directives.hpp"
#include "QuarvelTool/Subcommands/Dump.hpp"
#include "QuarvelTool/Subcommands/Export.hpp"
#include "QuarvelTool/Subcommands/Install.hpp"
#include "QuarvelTool/Subcommands/Parse.hpp"
#include "QuarvelTool/Subcommands/Source.hpp"

#include "Platform/Memory.hpp"
#include "Platform/Process.hpp"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace quarveltool {

int QuarvelTool::main(int argc, const char* const* argv) {
    // First of all, so that a signal that would end the run waits for the thread that takes it, and then ends the run
    // as at any later moment, instead of ending it by its default action (SIGQUIT's leaves a core file).
    platform::Process::holdTerminatingSignals();
    // The process runs one command and ends: the allocator is set up for that before anything else allocates.
    platform::memory::configureAllocatorForOneShotRun();
    platform::Process::endChildrenWhenTerminated();
    // Past a file-size limit a write then fails, and is reported like a full disk, instead of the signal ending the
    // run without an envelope.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App root{std::string(abstract), std::string(commandName)};
    root.require_subcommand(0, 1);
    Dump::setup(root);
    Parse::setup(root);
    Export::setup(root);
    Install::setup(root);
    Directives::setup(root);
    Source::setup(root);
    try {
        root.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return root.exit(error);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Error: %s\n", error.what());
        return 1;
    }
    if (root.get_subcommands().empty()) {
        run();
    }
    // Nothing a command's children left running in their process groups outlives the command.
    platform::Process::endWhatChildrenLeftRunning();
    return 0;
}

void QuarvelTool::run() {
    std::puts("Version: 1.0");
}

} // namespace quarveltool
