#pragma once

#include <filesystem>
#include <functional>
#include <mutex>

namespace platform {

// What the running command has made in folders that are not its own (a work folder, images moved into an output
// folder, a result file being written), listed so that SIGTERM, SIGINT or SIGHUP ending the process before the command
// is done leaves none of it behind: the thread that receives those signals (Process::endChildrenWhenTerminated)
// removes everything listed before the signal ends the process. Files that were there before stay.
//
// Every change to the list happens under one lock together with the file operation it stands for, so the removal
// never runs beside a half-done creation, nor misses one that has just happened. Once a signal has taken the lock,
// the command's next change waits for the process to end instead. The tool runs one command per process; the list is
// the process's own.
class SignalCleanup {
public:
    // Runs `create`, which makes something new and returns its path, and lists that path, both under the lock.
    static void make(const std::function<std::filesystem::path()>& create);
    // Creates the folder with any missing parents (a FileError naming it when that fails), and lists the outermost
    // folder it creates; a folder that exists already is not listed.
    static void createDirectories(const std::filesystem::path& folder);
    // Runs a change that leaves nothing to list (removing what an earlier run left) under the lock, so that it is not
    // made once a signal is ending the process.
    static void change(const std::function<void()>& change);
    // Removes what is at the path (a folder with everything in it, a link itself) and takes it and every listed path
    // below it off the list. Failures are ignored: it serves clean-ups.
    static void remove(const std::filesystem::path& path);
    // Runs `lastStep`, which completes the command's output, and empties the list, both under the lock: from then on
    // everything the command made stays. A command that ends without completing its output calls it without a step
    // before it reports, so that no signal ending the process removes what its failure leaves; while a signal is
    // ending the process, it waits for the process to end instead.
    static void keepAll(const std::function<void()>& lastStep = {});

    // For the thread that ends the process on a signal: takes the lock, so that nothing is made or listed until the
    // lock is released, which that thread never does.
    [[nodiscard]] static std::unique_lock<std::mutex> stopChanges();
    // Removes everything listed, latest first, and empties the list. The caller holds the lock from stopChanges.
    static void removeAll(const std::unique_lock<std::mutex>& stopped);
};

} // namespace platform
