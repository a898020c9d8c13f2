/*
 * Checks the identifiers built into Constant and the folders it derives from XDG_DATA_HOME, HOME
 * and TMPDIR. Each set of variables is applied in a child process, which compares the folders
 * itself and reports the outcome as its exit code.
 */
#include "QuarvelTool/Constant.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using quarveltool::Constant;

namespace {

struct Environment {
    const char* dataHome;
    const char* home;
    const char* temporary;
};

// A null value removes the variable, which is a different case from setting it to an empty string.
void set(const char* name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
}

// The folders are found once per process, so each environment is tried in a child process of its own.
void expectFolders(const Environment& environment, const std::string& applicationSupport,
                   const std::string& temporary) {
    // The parent sees only the exit code, 0 when both folders match, so the expected paths are
    // streamed into the failure message.
    EXPECT_EXIT(
        {
            set("XDG_DATA_HOME", environment.dataHome);
            set("HOME", environment.home);
            set("TMPDIR", environment.temporary);
            bool matches = Constant::applicationSupportDirectory() == applicationSupport &&
                           Constant::temporaryDirectory() == temporary;
            std::exit(matches ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << applicationSupport << " and " << temporary;
}

} // namespace

TEST(Constant, DerivesTheIdentifiersFromTheReverseDNSPrefix) {
    EXPECT_EQ(Constant::toolIdentifier, "io.quarvel.quarvelTool");
    EXPECT_EQ(Constant::processManagerErrorDomain, "io.quarvel.osx.errorDomain.ProcessManager");
    EXPECT_EQ(Constant::fileManagerErrorDomain, "io.quarvel.osx.errorDomain.fileManager");
}

TEST(Constant, FindsTheFoldersFromTheEnvironment) {
    expectFolders({"/data", "/home/ada", "/run/tmp"}, "/data/io.quarvel.quarvelTool",
                  "/run/tmp/io.quarvel.quarvelTool");
    expectFolders({nullptr, "/home/ada", nullptr}, "/home/ada/.local/share/io.quarvel.quarvelTool",
                  "/tmp/io.quarvel.quarvelTool");
    // Relative values count as unset: "relative/data" gives way to .local/share under HOME, and
    // "relative/tmp" to /tmp.
    expectFolders({"relative/data", "/home/ada", "relative/tmp"}, "/home/ada/.local/share/io.quarvel.quarvelTool",
                  "/tmp/io.quarvel.quarvelTool");
    // Empty values fall back in the same way.
    expectFolders({"", "/home/ada", ""}, "/home/ada/.local/share/io.quarvel.quarvelTool",
                  "/tmp/io.quarvel.quarvelTool");
}
