#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// What the running command has changed in folders that are not its own (a work folder, images put into an output
// folder in place of earlier ones, a result file being written), listed as steps that undo each change, so that
// SIGTERM, SIGINT, SIGHUP or SIGQUIT ending the process before the command is done leaves the folders as they were: the
// thread that receives those signals (Process::endChildrenWhenTerminated) undoes every listed step, latest first,
// before the signal ends the process. A step removes what the command made, or moves back the earlier file that the
// command replaced. A failure undoes the steps listed within an UndoOnFailure the same way.
//
// Every change to the list happens under one lock together with the file operation it stands for, so the undoing
// never runs beside a half-done change, nor misses one that has just happened. Once a signal has taken the lock,
// the command's next change waits for the process to end instead. The tool runs one command per process; the list is
// the process's own.
class SignalCleanup {
public:
    // Undoes the steps listed while it lives, latest first, when an exception ends its scope; steps that a signal, a
    // removal or keepAll took off the list meanwhile are not undone again. A scope left normally leaves its steps
    // listed for whatever encloses it.
    class UndoOnFailure {
    public:
        UndoOnFailure();
        ~UndoOnFailure();
        UndoOnFailure(const UndoOnFailure&) = delete;
        UndoOnFailure& operator=(const UndoOnFailure&) = delete;

    private:
        std::uint64_t firstStep_;
        int exceptionsBefore_;
    };

    // Runs `create`, which makes something new and returns its path, and lists that path, both under the lock. A
    // `create` that fails lists nothing, and must leave nothing.
    static void make(const std::function<std::filesystem::path()>& create);
    // Lists a new path nobody else may take (a unique name) before the command or a child of it makes it there: a
    // signal removes whatever is at the path by then.
    static void reserve(const std::filesystem::path& path);
    // Like `make`, for something the command needs only while it works (a work folder): it is removed when the
    // command keeps its output as well.
    static void makeTemporary(const std::function<std::filesystem::path()>& create);
    // Creates the folder with any missing parents (a FileError naming it when that fails), and lists the outermost
    // folder it creates; a folder that exists already is not listed.
    static void createDirectories(const std::filesystem::path& folder);
    // Puts the replacement at the path in place of what is there, or without one leaves the path empty, and lists the
    // step that brings the earlier entry back from `aside`, where it waits until the command keeps its output (and is
    // then removed); all under the lock. Replacement and aside must lie on the path's file system. Where the file
    // system can swap two entries in one step, the replacement and the earlier entry swap places, so that the path
    // names the one or the other at every moment; otherwise the earlier entry is moved aside first
    // (platform::fs::replaceItem). Nothing at the path lists the replacement as made. Fails with a FileError, leaving
    // the earlier entry at the path, or, where it could not be put back, aside with its step listed. Room for the step
    // is made before anything changes, so a change that is made is listed.
    static void replace(const std::filesystem::path& path, const std::optional<std::filesystem::path>& replacement,
                        const std::filesystem::path& aside);
    // Runs a change that leaves nothing new to list (removing what an earlier run left, swapping entries inside a
    // listed folder) under the lock, so that it is done whole or not at all once a signal is ending the process. A
    // change never starts or awaits a child process: the thread that ends the process on a signal takes this lock
    // only after it has stopped the children's starts and the reports of their ends, so a child started or awaited
    // under the lock would wait for that thread, and that thread for the lock, for ever. Children are listed for the
    // signal apart from this lock (Process). Starting a child under the lock (Process::launch, and ProcessManager as
    // it queues one) and awaiting the children at the end of the command (Process::endWhatChildrenLeftRunning) end
    // the program; awaiting a child that was queued is not checked: the thread that queued it awaits it, outside any
    // change.
    static void change(const std::function<void()>& change);
    // Removes what is at the path (a folder with everything in it, a link itself) and takes every step for it or
    // below it off the list, a replacement whose earlier entry waits there included. Failures are ignored: it serves
    // clean-ups.
    static void remove(const std::filesystem::path& path);
    // Runs `lastStep`, which completes the command's output, then removes what was only temporary and the earlier
    // entries set aside, and empties the list, all under the lock: from then on everything the command made stays. A
    // command that ends without completing its output calls it without a step before it reports, so that no signal
    // ending the process removes what its failure leaves; while a signal is ending the process, it waits for the
    // process to end instead.
    static void keepAll(const std::function<void()>& lastStep = {});

    // The lock every change to the list is made under. It knows the thread that holds it, so that what must never
    // wait under it can be refused.
    class Lock {
    public:
        void lock();
        void unlock();
        bool isHeldByThisThread() const;

    private:
        std::mutex mutex_;
        std::atomic<std::thread::id> holder_{};
    };

    // Whether the calling thread holds the lock: it is inside a change, a make, a replace, a removal or keepAll.
    static bool isLockedByThisThread();

    // For the thread that ends the process on a signal: takes the lock, so that nothing is changed or listed until
    // the lock is released, which that thread never does.
    [[nodiscard]] static std::unique_lock<Lock> stopChanges();
    // Undoes every listed step, latest first (removes what the command made, moves back what it replaced), and
    // empties the list. The caller holds the lock from stopChanges.
    static void undoAll(const std::unique_lock<Lock>& stopped);
};

} // namespace platform
