/*
 * Runs real child processes through ProcessManager, using the shell for statuses and outputs and a
 * fake tool whose held runs let a test decide when each child ends. The launch helper turns the
 * completion into a future, so several children can be queued and their outcomes collected later;
 * the other form of launchProcess returns the output or throws. Scheduling tests depend on their
 * order of calls: holdRuns before the first launch, awaitStart to know that a child runs, release
 * to let one end. The last tests drive AsynchronousOperation directly, with an operation that
 * finishes only when told to.
 */
#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Models/AsynchronousOperation.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "Support/RefusedStarts.hpp"

#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <new>

namespace quarveltool {
namespace {

using platform::Operation;
using platform::QualityOfService;
using testing::FakeSketchToolControl;

// What one completion reported. A failure of another type shows up here as no error, because
// processFailure has by then already failed the test.
struct Outcome {
    std::optional<std::string> standardOutput;
    std::optional<ProcessManagerError> error;
};

// The process failure the completion reported; any other failure fails the test.
std::optional<ProcessManagerError> processFailure(const std::exception_ptr &error) {
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ProcessManagerError &failure) {
        return failure;
    } catch (...) {
        ADD_FAILURE() << "a failure other than a process failure";
        return std::nullopt;
    }
}

// The promise is held by a shared pointer because this function returns before the child ends and
// a std::promise cannot be copied along with the lambda. A second call of the completion would
// throw from set_value, so the future also relies on a single answer.
std::future<Outcome> launch(ProcessManager &manager, const std::string &path, const std::vector<std::string> &arguments,
                            std::optional<std::string> tag = std::nullopt,
                            Operation::QueuePriority priority = Operation::QueuePriority::normal) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    manager.launchProcess(path, arguments, QualityOfService::userInitiated, priority, std::move(tag),
                          [promise](std::optional<std::string> standardOutput, std::exception_ptr error) {
                              promise->set_value({std::move(standardOutput), processFailure(error)});
                          });
    return future;
}

// A run of the fake that succeeds and prints what FAKE_SKETCHTOOL_STANDARD_OUTPUT holds.
std::vector<std::string> succeedingRun(const std::string &name) {
    return {"run", "/plugin", name, "--context={}"};
}

// Gives nothing both for a missing key and for a value of another type, so comparing the result
// with a number also checks that the value is stored as a long long.
std::optional<long long> integerInfo(const platform::Error &error, const std::string &key) {
    auto found = error.userInfo().find(key);
    if (found == error.userInfo().end() || !std::holds_alternative<long long>(found->second)) {
        return std::nullopt;
    }
    return std::get<long long>(found->second);
}

std::optional<std::string> textInfo(const platform::Error &error, const std::string &key) {
    auto found = error.userInfo().find(key);
    if (found == error.userInfo().end() || !std::holds_alternative<std::string>(found->second)) {
        return std::nullopt;
    }
    return std::get<std::string>(found->second);
}

TEST(ProcessManagerTests, returnsTheStandardOutputOrThrowsTheFailureWithItsStatusAndOutputs) {
    struct Case {
        std::string script;
        std::optional<std::string> standardOutput;
        int code;
        std::optional<std::string> standardOutputString;
        std::optional<std::string> standardErrorString;
    };
    // The bytes \377 and \300 are not valid UTF-8, so that output has no string in the failure,
    // whereas an output that is merely empty is text and appears as an empty string, as in the row
    // with status 3. The explicit length 3 keeps the zero byte, at which a plain literal would
    // end.
    const std::vector<Case> cases{
        {"exit 0", "", 0, {}, {}},
        {"printf 'a\\0b'; printf ignored >&2", std::string("a\0b", 3), 0, {}, {}},
        {"printf x >&2; exit 3", {}, 3, "", "x"},
        {"printf '\\377'; printf err >&2; exit 1", {}, 1, {}, "err"},
        {"printf out; printf '\\300' >&2; exit 7", {}, 7, "out", {}},
    };
    ProcessManager manager(2);
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.script);
        try {
            auto standardOutput =
                manager.launchProcess("/bin/sh", {"-c", expected.script}, QualityOfService::systemDefault,
                                      Operation::QueuePriority::normal, std::nullopt);
            // A row that should fail has no expected output, so a run that wrongly succeeds is
            // unequal here whatever it printed.
            EXPECT_EQ(standardOutput, expected.standardOutput);
        } catch (const ProcessManagerError &error) {
            EXPECT_FALSE(expected.standardOutput) << "unexpected failure " << error.description();
            EXPECT_EQ(error.domain(), "io.quarvel.osx.errorDomain.ProcessManager");
            EXPECT_EQ(error.code(), expected.code);
            EXPECT_EQ(error.message(), "Process failed.");
            EXPECT_EQ(integerInfo(error, "code"), expected.code);
            EXPECT_EQ(textInfo(error, "standardOutputString"), expected.standardOutputString);
            EXPECT_EQ(textInfo(error, "standardErrorString"), expected.standardErrorString);
        }
    }
}

TEST(ProcessManagerTests, returnsAllOfALargeOutput) {
    ProcessManager manager(1);
    // Three million bytes are far more than a pipe holds by default, and the error stream is
    // filled first. A reader that drained the standard output to its end before touching the error
    // stream would wait forever, as the first head would be stuck on a full pipe.
    auto standardOutput =
        manager.launchProcess("/bin/sh", {"-c", "head -c 3000000 /dev/zero >&2; head -c 3000000 /dev/zero"},
                              QualityOfService::systemDefault, Operation::QueuePriority::normal, std::nullopt);

    EXPECT_EQ(standardOutput, std::string(3000000, '\0'));
}

TEST(ProcessManagerTests, anExecutableThatCannotStartFailsItsCaller) {
    FakeSketchToolControl control;
    auto notExecutable = control.folder() / "records";
    struct Case {
        std::string path;
        int code;
    };
    ProcessManager manager(1);
    // The statuses are those a shell gives: 127 for a path that does not exist, 126 for a file
    // that is there but cannot be executed.
    for (const auto &expected : {Case{(control.folder() / "missing").string(), 127}, Case{notExecutable, 126}}) {
        SCOPED_TRACE(expected.path);
        auto outcome = launch(manager, expected.path, {"--help"}).get();

        ASSERT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.standardOutput);
        EXPECT_EQ(outcome.error->code(), expected.code);
        // An absent error output becomes an empty string, in which the path is not found, so the
        // check fails instead of throwing.
        EXPECT_NE(outcome.error->standardErrorString().value_or("").find(expected.path), std::string::npos);
    }
    // The manager has a width of 1, so this run could not start if one of the failed starts had
    // kept its place.
    EXPECT_EQ(launch(manager, "/bin/sh", {"-c", "printf next"}).get().standardOutput, "next");
}

// A child the system has no room for is the shortage of memory the tool reports as such, not a failed process.
TEST(ProcessManagerTests, aChildThatCannotBeStartedForWantOfMemoryOrProcessSlotsThrowsAShortageOfMemory) {
    ProcessManager manager(1);
    // Hides the launch helper within this test. The form without a completion is needed because it
    // throws to its caller, while the helper would record a std::bad_alloc as an unexpected
    // failure.
    auto launch = [&manager] {
        manager.launchProcess("/bin/sh", {"-c", "exit 0"}, QualityOfService::systemDefault,
                              Operation::QueuePriority::normal, std::nullopt);
    };
    for (int errorNumber : {EAGAIN, ENOMEM}) {
        SCOPED_TRACE(errorNumber);
        fixture::RefusedSpawns refused(errorNumber);
        EXPECT_THROW(launch(), std::bad_alloc);
    }
    {
        SCOPED_TRACE("no thread to collect the outputs");
        fixture::RefusedThreadStarts refused;
        EXPECT_THROW(launch(), std::bad_alloc);
    }
    // The refusals ended with their scopes. With a width of 1, this launch also shows that the
    // three failed ones did not keep the only place.
    EXPECT_NO_THROW(launch());
}

TEST(ProcessManagerTests, neverRunsMoreChildrenAtOnceThanItsWidth) {
    for (int width : {1, 2, 3}) {
        SCOPED_TRACE(width);
        FakeSketchToolControl control;
        control.holdRuns();
        ProcessManager manager(width);
        std::vector<std::future<Outcome>> outcomes;
        // One more than twice the width, so that runs are still waiting after the first ones
        // start: a width of 2 gives 5 runs, 2 of them started and 3 queued.
        const int runs = 2 * width + 1;
        for (int index = 0; index < runs; ++index) {
            outcomes.push_back(launch(manager, control.executable, succeedingRun(std::to_string(index))));
        }

        std::vector<FakeSketchToolControl::Start> starts;
        // These starts arrive before any release, so the manager has to fill its whole width by
        // itself.
        for (int index = 0; index < width; ++index) {
            starts.push_back(control.awaitStart());
        }
        // Each run released makes room for exactly one more.
        while (static_cast<int>(starts.size()) < runs) {
            control.release();
            starts.push_back(control.awaitStart());
        }
        // Every run has started by now and as many as the width are still held. For a width of 2,
        // the loop above released 3 of the 5 runs, which leaves 2.
        control.release(width);
        for (auto &outcome : outcomes) {
            EXPECT_TRUE(outcome.get().standardOutput);
        }

        int mostAlive = 0;
        for (std::size_t index = 0; index < starts.size(); ++index) {
            EXPECT_LE(starts[index].liveRuns, width);
            mostAlive = std::max(mostAlive, starts[index].liveRuns);
            // With a single place, a run can start only after all earlier ones have ended, so the
            // three runs must see 0, 1 and 2 ended runs.
            if (width == 1) {
                EXPECT_EQ(starts[index].endedRuns, static_cast<int>(index));
            }
        }
        // The upper bound alone would also hold for a manager that ran its children one by one;
        // this demands that the width was really reached.
        EXPECT_EQ(mostAlive, width);
    }
}

TEST(ProcessManagerTests, startsQueuedChildrenByPriorityThenInOrder) {
    FakeSketchToolControl control;
    control.holdRuns();
    ProcessManager manager(1);
    std::vector<std::future<Outcome>> outcomes;
    outcomes.push_back(launch(manager, control.executable, succeedingRun("first")));
    // Waits until the only place is taken, so that the five runs below are all in the queue
    // together and their order comes from the priorities and not from the moment each was added.
    control.awaitStart();
    using Priority = Operation::QueuePriority;
    for (auto [name, priority] : std::vector<std::pair<std::string, Priority>>{{"low", Priority::low},
                                                                               {"normal", Priority::normal},
                                                                               {"high", Priority::high},
                                                                               {"secondNormal", Priority::normal},
                                                                               {"veryHigh", Priority::veryHigh}}) {
        outcomes.push_back(launch(manager, control.executable, succeedingRun(name), std::nullopt, priority));
    }

    std::vector<std::string> order;
    for (int index = 0; index < 5; ++index) {
        control.release();
        // The name is at index 2 of the arguments built by succeedingRun, after "run" and the
        // plugin path.
        order.push_back(control.awaitStart().arguments.at(2));
    }
    // The fifth of the queued runs has started but is still held, so the six runs need six
    // releases in all.
    control.release();
    for (auto &outcome : outcomes) {
        outcome.get();
    }

    EXPECT_EQ(order, (std::vector<std::string>{"veryHigh", "high", "normal", "secondNormal", "low"}));
}

TEST(ProcessManagerTests, interruptingATagEndsItsChildrenAndNothingElse) {
    FakeSketchToolControl control;
    control.set("FAKE_SKETCHTOOL_STANDARD_OUTPUT", "done");
    control.holdRuns();
    ProcessManager manager(4);
    auto firstOfTag = launch(manager, control.executable, succeedingRun("a1"), "TAG");
    auto secondOfTag = launch(manager, control.executable, succeedingRun("a2"), "TAG");
    auto otherTag = launch(manager, control.executable, succeedingRun("b"), "TAG-OTHER");
    auto untagged = launch(manager, control.executable, succeedingRun("n"));
    for (int index = 0; index < 4; ++index) {
        control.awaitStart();
    }
    // Taken while all four run: the first two entries belong to TAG and the third to TAG-OTHER.
    // The shared pointers keep the operations readable after the queue has dropped them.
    auto running = manager.queue().operations();

    // Tags match only as a whole. An unknown tag and the prefix TA end nothing, and further down
    // TAG must not reach TAG-OTHER, which begins with it.
    manager.interruptProcesses("NO-SUCH-TAG");
    manager.interruptProcesses("TA");
    EXPECT_EQ(manager.queue().operations().size(), 4u);

    manager.interruptProcesses("TAG");
    // Interrupted operations finish at once and give their places back.
    EXPECT_EQ(manager.queue().operations().size(), 2u);
    EXPECT_TRUE(running[0]->isFinished());
    EXPECT_TRUE(running[1]->isFinished());
    EXPECT_FALSE(running[2]->isFinished());
    for (auto *outcome : {&firstOfTag, &secondOfTag}) {
        auto interrupted = outcome->get();
        ASSERT_TRUE(interrupted.error);
        EXPECT_EQ(interrupted.error->code(), 2);
        EXPECT_EQ(integerInfo(*interrupted.error, "code"), 2);
    }

    // Only the two runs outside the tag are still held, so two releases let everything end.
    control.release(2);
    EXPECT_EQ(otherTag.get().standardOutput, "done");
    EXPECT_EQ(untagged.get().standardOutput, "done");
}

TEST(ProcessManagerTests, aChildInterruptedBeforeItStartedNeverRunsAndStillAnswersItsCaller) {
    FakeSketchToolControl control;
    control.holdRuns();
    ProcessManager manager(1);
    auto first = launch(manager, control.executable, succeedingRun("first"), "FIRST");
    control.awaitStart();
    auto queued = launch(manager, control.executable, succeedingRun("queued"), "QUEUED");
    auto last = launch(manager, control.executable, succeedingRun("last"));

    manager.interruptProcesses("QUEUED");
    // The first run still holds the only place and nothing has been released, so this answer
    // cannot come from a child that ran.
    auto interrupted = queued.get();
    ASSERT_TRUE(interrupted.error);
    EXPECT_EQ(interrupted.error->code(), 2);

    control.release();
    EXPECT_TRUE(first.get().standardOutput);
    // The place freed by the first run goes straight to the last one, as the interrupted run no
    // longer stands between them.
    EXPECT_EQ(control.awaitStart().arguments.at(2), "last");
    control.release();
    EXPECT_TRUE(last.get().standardOutput);
    // Three launches leave two records, so the interrupted one never reached the executable.
    EXPECT_EQ(control.recordedArguments().size(), 2u);
}

// Stays in the executing state until a test calls finish, because execute only records that it
// ran. The promise can be set once, so a second execution would throw as well as raise the count.
class ManualOperation : public AsynchronousOperation {
public:
    int executions = 0;
    std::promise<void> executed;

protected:
    void execute() override {
        ++executions;
        executed.set_value();
    }
};

// One notification, reduced to the parts the tests compare. The key path is kept as a string of
// its own, and the defaulted comparison lets whole sequences be checked at once.
struct RecordedChange {
    std::string keyPath;
    bool isPrior;
    bool operator==(const RecordedChange &) const = default;
};

// The child starts on a thread of the queue; its caller, holding the clean-up's lock, would await its end while a
// signal ending the process waits for that lock.
TEST(ProcessManagerTests, queueingAChildWhileHoldingTheCleanupLockEndsTheProgramNamingTheMisuse) {
    // In this style the statement runs in a newly started copy of the test program, so threads
    // left over from other tests cannot upset a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is matched against what the dying program writes to its error output, so an end for
    // some other reason does not pass.
    EXPECT_DEATH(platform::SignalCleanup::change([] {
                     ProcessManager manager(1);
                     manager.launchProcess("/bin/true", {}, QualityOfService::userInitiated,
                                           Operation::QueuePriority::normal, std::nullopt);
                 }),
                 "A child process is started or awaited while this thread holds the signal clean-up's lock");
}

TEST(AsynchronousOperationTests, everyStateChangeIsAnnouncedToTheObserversOfAllThreeStates) {
    ManualOperation operation;
    std::mutex mutex;
    std::vector<RecordedChange> changes;
    for (auto keyPath : {Operation::isReadyKeyPath, Operation::isExecutingKeyPath, Operation::isFinishedKeyPath}) {
        operation.addObserver(keyPath, [&](const Operation::Change &change) {
            std::lock_guard lock(mutex);
            changes.push_back({std::string(change.keyPath), change.isPrior});
        });
    }
    EXPECT_TRUE(operation.isReady());
    EXPECT_TRUE(operation.isAsynchronous());

    operation.start();
    EXPECT_EQ(operation.state(), OperationState::executing);
    EXPECT_TRUE(operation.isExecuting());
    EXPECT_FALSE(operation.isReady());
    EXPECT_EQ(operation.executions, 1);
    // One change of state notifies all three key paths, even one whose value stays the same, as
    // isFinished does on start. The three prior notifications come first and the three later ones
    // follow in the same order, which makes six entries for each change.
    const std::vector<RecordedChange> oneChange{{"isReady", true},  {"isExecuting", true},  {"isFinished", true},
                                                {"isReady", false}, {"isExecuting", false}, {"isFinished", false}};
    EXPECT_EQ(changes, oneChange);

    changes.clear();
    operation.finish();
    EXPECT_TRUE(operation.isFinished());
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_EQ(changes, oneChange);
}

TEST(AsynchronousOperationTests, aCancelledOperationFinishesWithoutExecuting) {
    ManualOperation operation;
    operation.cancel();
    // On a cancelled operation, start leads to the finished state without calling execute, so the
    // count is what tells this end from an ordinary one.
    operation.start();

    EXPECT_TRUE(operation.isCancelled());
    EXPECT_TRUE(operation.isFinished());
    EXPECT_EQ(operation.executions, 0);
}

TEST(AsynchronousOperationTests, anOperationHoldsItsPlaceInTheQueueUntilItFinishes) {
    platform::OperationQueue queue(1);
    auto first = std::make_shared<ManualOperation>();
    auto second = std::make_shared<ManualOperation>();
    queue.addOperation(first);
    queue.addOperation(second);
    first->executed.get_future().wait();
    // The first operation has executed but not finished, so it still occupies the only place and
    // the second waits behind it.
    EXPECT_EQ(queue.operations().size(), 2u);

    first->finish();
    // The second can execute only once finish has given the place back, so this wait would not end
    // if the queue kept the first operation.
    second->executed.get_future().wait();
    EXPECT_EQ(queue.operations(), (std::vector<std::shared_ptr<Operation>>{second}));
    second->finish();
    EXPECT_TRUE(queue.operations().empty());
}

} // namespace
} // namespace quarveltool
