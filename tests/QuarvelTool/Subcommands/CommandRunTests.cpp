/*
 * Runs work through CommandRun::perform with stdout captured and compares the JSON line that comes
 * out, for success, for failures of several types and for values that cannot be encoded. The work
 * gets a Logger and prints its own success envelope with Util::print; when it throws, perform logs
 * an error made of the prefix and the error's text, then prints a failure envelope with the logs
 * collected so far. Two tests also drive SignalCleanup, whose state is shared by the whole
 * process. The last two check Output and Logger directly, without perform.
 */
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/OutputError.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <new>

using quarveltool::CommandRun;
using quarveltool::Logger;
using quarveltool::Output;
using quarveltool::Util;

namespace {

constexpr std::string_view prefix = "Doing the work failed with error ";

// GoogleTest allows one stdout capture at a time in the process, so an action passed here must not
// start a capture of its own.
std::string printed(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

std::string performed(const std::function<void(Logger&)>& work) {
    return printed([&] { CommandRun::perform(prefix, work); });
}

} // namespace

TEST(CommandRun, PrintsTheSuccessEnvelopeOfTheWorkAndAlwaysItsLogs) {
    // The lambda prints the envelope itself. The exact comparison shows that perform adds no
    // output after a success, and that an empty log list is written as [] instead of being
    // dropped.
    auto line = performed([](Logger& logger) { Util::print(Output<std::string>{true, "done", logger.logs}); });
    EXPECT_EQ(line, "{\"success\":true,\"body\":\"done\",\"logs\":[]}\n");
}

TEST(CommandRun, LogsAndReportsAFailureAfterTheRecordsTheWorkWrote) {
    auto line = performed([](Logger& logger) {
        logger.logWarning("Slow disk.", "");
        logger.logVerbose("Reading.", "the directives");
        throw quarveltool::SketchDirectives::Error(quarveltool::SketchDirectives::Error::Case::incompatibleVersion);
    });
    // The error appears twice in different forms: the body holds its full description, while the
    // log message is the prefix followed by the case name. That log record comes last because it
    // is added only once the exception has left the work.
    EXPECT_EQ(line,
              R"({"success":false,"body":{"kind":"sketchDirectives",)"
              R"("description":"Collecting data from the Sketch plugin failed with incompatible Sketch version."},)"
              R"("logs":[{"type":"warning","message":"Slow disk.","detail":""},)"
              R"({"type":"verbose","message":"Reading.","detail":"the directives"},)"
              R"({"type":"error","message":"Doing the work failed with error incompatibleVersion","detail":""}]})"
              "\n");
}

TEST(CommandRun, ReportsASuccessEnvelopeThatCannotBeEncodedAsAFailure) {
    auto line = performed([](Logger& logger) {
        // JSON has no form for infinity, so the print throws inside the work. Comparing the whole
        // line also shows that no part of the success envelope reached stdout before the failure.
        Util::print(Output<double>{true, std::numeric_limits<double>::infinity(), logger.logs});
    });
    EXPECT_EQ(line, R"({"success":false,"body":{"kind":"processManager",)"
                    R"("description":"Exporting artboards failed with an unusual error."},)"
                    R"("logs":[{"type":"error","message":"Doing the work failed with error invalidValue: )"
                    R"(Unable to encode Double.infinity directly in JSON.","detail":""}]})"
                    "\n");
}

TEST(CommandRun, ReportsTextThatIsNotUTF8InTheFailureEnvelopeWithReplacements) {
    auto line = performed([](Logger& logger) {
        // The byte E9 opens a three-byte UTF-8 sequence that never continues, so the text is
        // invalid. It is put in a log record as well as in the body, because the failure envelope
        // must carry that record and so has to be encodable in spite of it.
        logger.logDebug("caf\xE9", "");
        Util::print(Output<std::string>{true, "caf\xE9", logger.logs});
    });
    // EF BF BD is U+FFFD, the replacement character, standing where E9 was. It sits in an ordinary
    // literal between the raw ones because raw strings do not interpret escapes.
    EXPECT_EQ(line, R"({"success":false,"body":{"kind":"processManager",)"
                    R"("description":"Exporting artboards failed with an unusual error."},)"
                    R"("logs":[{"type":"debug","message":"caf)"
                    "\xEF\xBF\xBD"
                    R"(","detail":""},{"type":"error","message":"Doing the work failed with error invalidValue: )"
                    R"(The text is not valid UTF-8.","detail":""}]})"
                    "\n");
}

TEST(CommandRun, ReportsFailuresOfAnyType) {
    // An int is no std::exception and has no text to ask for, so the log falls back to "unknown
    // error".
    auto line = performed([](Logger&) { throw 42; });
    EXPECT_NE(line.find(R"("success":false)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("message":"Doing the work failed with error unknown error")"), std::string::npos) << line;
}

TEST(CommandRun, ReportsAnAllocationFailureAsAShortageOfMemory) {
    auto line = performed([](Logger&) { throw std::bad_alloc(); });
    // The \n\n inside the raw literal is a backslash and an n each time, the JSON escape, and not
    // a line break in the output.
    EXPECT_EQ(line, R"({"success":false,"body":{"kind":"fileManager","description":"The document needs more memory )"
                    R"(than is available.\n\n☝️ Close other applications or divide the document into )"
                    R"(smaller ones, then try again."},"logs":[{"type":"error","message":"Doing the work failed )"
                    R"(with error std::bad_alloc","detail":""}]})"
                    "\n");
}

TEST(CommandRun, AFailureKeepsWhatTheWorkMadeFromASignalThatEndsTheProcessAfterwards) {
    fixture::TemporaryFolder folder;
    // Whatever was made earlier in this process is kept first, so the undo below can concern only
    // what this work creates.
    platform::SignalCleanup::keepAll();
    auto line = performed([&folder](Logger&) {
        platform::SignalCleanup::createDirectories(folder / "output");
        throw quarveltool::SketchDirectives::Error(quarveltool::SketchDirectives::Error::Case::invalidData);
    });

    // Plays the part of a signal that arrives after perform has returned: undoAll takes the lock
    // that stopChanges hands out. The folder survives only if perform already kept it while
    // handling the failure.
    auto stopped = platform::SignalCleanup::stopChanges();
    platform::SignalCleanup::undoAll(stopped);

    EXPECT_NE(line.find(R"("success":false)"), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "output"));
}

TEST(CommandRun, AFailureIsNotReportedWhileASignalEndsTheProcess) {
    // Holding this lock puts the process in the state of a signal being handled, in which perform
    // must not report yet.
    auto stopped = platform::SignalCleanup::stopChanges();
    testing::internal::CaptureStdout();
    // The async policy is required. A deferred task would not start until get, and wait_for would
    // then return deferred instead of timeout.
    auto run = std::async(std::launch::async, [] { CommandRun::perform(prefix, [](Logger&) { throw 42; }); });

    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // The lock has to go before get: perform waits for it, so calling get first would block this
    // thread for good.
    stopped.unlock();
    run.get();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(R"("success":false)"), std::string::npos)
        << "reported once no signal holds it back";
}

// Recurses with a frame of about a kilobyte at each level.
static std::size_t deepRecursion(std::size_t levels) {
    // Being volatile, the array is really written and read, so the compiler cannot drop it and
    // shrink the frame.
    volatile char frame[1024] = {};
    frame[levels % sizeof(frame)] = static_cast<char>(levels);
    // The frame is read again after the inner call returns, which keeps each level's array alive
    // and rules out turning the recursion into a loop.
    return levels == 0 ? frame[0] : deepRecursion(levels - 1) + frame[levels % sizeof(frame)];
}

TEST(CommandRun, RunsTheWorkOnAStackFarLargerThanAThreadsDefault) {
    // Some 32 MB of stack: four times the usual main thread's, sixteen times the default of a thread under a 2 MB
    // stack limit.
    auto line = performed([](Logger& logger) {
        // 32 * 1024 levels of about 1 KB each make the 32 MB. The volatile result keeps the call
        // from being optimised away.
        volatile std::size_t sum = deepRecursion(32 * 1024);
        static_cast<void>(sum);
        Util::print(Output<std::string>{true, "deep", logger.logs});
    });
    EXPECT_EQ(line, "{\"success\":true,\"body\":\"deep\",\"logs\":[]}\n");
}

TEST(Output, WritesEveryKindAndLeavesOutAbsentFields) {
    // Sets an empty detail against an absent one: "" is still written as "detail":"", while a
    // missing kind or detail leaves its key out, so the third record comes out with its message
    // alone.
    std::vector<quarveltool::Log> logs = {
        {quarveltool::Log::Kind::fatal, "f", ""},
        {quarveltool::Log::Kind::error, "e", "d"},
        {std::nullopt, "no kind", std::nullopt},
    };
    auto line = printed([&] {
        Util::print(Output<quarveltool::OutputError>{
            false, {quarveltool::OutputError::Kind::quarvelKit, "Converting failed."}, logs});
    });
    EXPECT_EQ(line, R"({"success":false,"body":{"kind":"quarvelKit","description":"Converting failed."},)"
                    R"("logs":[{"type":"fatal","message":"f","detail":""},{"type":"error","message":"e","detail":"d"},)"
                    R"({"message":"no kind"}]})"
                    "\n");
}

TEST(Logger, AppendsOneRecordOfEachKindInOrder) {
    Logger logger;
    logger.logFatal("1", "a");
    logger.logError("2", "");
    logger.logWarning("3", "");
    logger.logVerbose("4", "");
    logger.logDebug("5", "");
    using Kind = quarveltool::Log::Kind;
    // Comparing whole records checks the kind, the argument order (message, then detail) and that
    // new records go to the end.
    EXPECT_EQ(logger.logs, (std::vector<quarveltool::Log>{{Kind::fatal, "1", "a"},
                                                          {Kind::error, "2", ""},
                                                          {Kind::warning, "3", ""},
                                                          {Kind::verbose, "4", ""},
                                                          {Kind::debug, "5", ""}}));
}
