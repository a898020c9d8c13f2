#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <vector>

namespace platform {

// The process groups of the children, so that a signal ending this process, or the end of the command, reaches them
// and whatever they started, also what a child left running in its group when it ended. A group's number is the
// process ID of its leader, the child. The group is listed as the child is spawned, under the lock, so that no child
// starts unseen while the signal is handed on.
//
// A listed number must never pass to another group while it is listed, or a signal would reach a stranger. The system
// keeps a group's number in use while the group holds a process, a zombie included, so a group is unlisted, under the
// same lock, as the last of its processes is reaped. The child itself is reaped by whoever awaits it; what the group's
// processes leave behind is this process's to reap, for it adopts the orphans of its descendants (it is their
// subreaper), and it reaps each as it ends: on SIGCHLD, and again after each child it reaps, since the orphans that
// had ended by then could not be seen past that child's zombie. So a group that outlived its child keeps neither its
// place nor its zombies once it has ended. Where orphans are not adopted they end elsewhere, unseen, and a group is
// unlisted as soon as its child is reaped.
//
// Process keeps the one list the process needs: a list that adopts orphans reaps every ended child of the process that
// it does not see awaited, those listed elsewhere included.
class LiveChildren {
public:
    // Spawns a child with `spawnChild`, which returns its process ID, and lists its group; once a signal is ending the
    // process, waits for that end instead. Room for the group is made before the child is spawned, so that no child
    // runs unlisted: without memory for it, the start fails (std::bad_alloc) and no child exists.
    template <typename SpawnChild> pid_t spawn(const SpawnChild& spawnChild) {
        std::unique_lock lock(mutex_);
        if (endingSignal_.load() != 0) {
            lock.unlock();
            awaitEndIfEnding();
        }
        groups_.reserve(groups_.size() + 1);
        pid_t pid = spawnChild();
        groups_.push_back({pid, true});
        return pid;
    }

    // Waits for the child to end and reaps it, then reaps what has ended of what it left and unlists the groups that
    // hold nothing any more; returns the child's status.
    int reap(pid_t pid);

    // Children start one at a time, so that a start that finds no descriptor left knows that what the children hold
    // is all that their ends will give back.
    [[nodiscard]] std::unique_lock<std::mutex> startAlone() { return std::unique_lock(starting_); }

    // A started child holds descriptors of this process (its pipes, the descriptor that names it) until its outputs
    // are collected; the count of the children that gave theirs back tells a start that found none left when to try
    // again. A start that fails after its child was counted gives nothing back that the start did not take itself.
    void childHoldsDescriptors() { changeDescriptorHolders(1, 0); }
    void childGaveDescriptorsBack() { changeDescriptorHolders(-1, 1); }
    void childStartFailed() { changeDescriptorHolders(-1, 0); }
    std::uint64_t returnedDescriptors();

    // For a start that found no descriptor left: waits, while children hold some, until a child has given its back
    // since `returnedBefore` was counted, and tells whether one has. With none held, no end will give any back.
    bool awaitDescriptorsReturned(std::uint64_t returnedBefore);

    // For SIGCHLD: reaps the orphans that have ended.
    void reapOrphans();

    // From the thread the ending signal reached: no child starts from now on.
    void stopStarts(int signalNumber);

    // Once a signal is ending the process, no child starts and no child's end is reported: the command that waits for
    // one must not go on, changing its output while that output is being removed. The calling thread waits for the end
    // of the process instead; it blocks the signals, so nothing interrupts the wait.
    void awaitEndIfEnding() const;

    // Hands the signal on to every listed group and gives what runs in them the ending time to end; the groups that
    // still hold a process then are killed, and awaited as long again, which SIGKILL leaves them no say in.
    void end(int signalNumber, std::chrono::steady_clock::duration endingTime);

    // Makes this process the one that adopts the orphans of its descendants.
    void adoptOrphans();

    // Signals the process group the child leads, or the child alone once it has left that group.
    static void signalGroup(pid_t pid, int signalNumber);

private:
    struct Group {
        pid_t number;
        // Its leader, the child, is not reaped yet: whoever awaits it reaps it.
        bool isChildAwaited;
    };

    void changeDescriptorHolders(int holders, std::uint64_t returns);
    std::vector<Group>::iterator listed(pid_t number);
    bool isAwaitedChild(pid_t pid);
    void childReaped(pid_t pid);
    // Whether the group holds no process and its child is not awaited: the child's ID keeps the number till then.
    static bool hasGroupEnded(const Group& group);
    void forgetIfEnded(pid_t number);
    // Reaps every ended child of this process that nobody awaits, each with its group's unlisting, until none is left
    // or an awaited child's zombie comes first: whoever awaits that child reaps it, and then looks again.
    void reapEndedOrphans();
    void signalAll(int signalNumber) const;
    bool hasEnded();
    // Not every end in a group is announced to this process (a process whose parent lives is that parent's to reap),
    // so the groups are looked at again every few milliseconds.
    void awaitEnd(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline);

    static constexpr std::chrono::milliseconds lookingInterval{10};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Group> groups_;
    std::mutex starting_;
    int descriptorHolders_ = 0;
    std::uint64_t returnedDescriptors_ = 0;
    bool isAdoptingOrphans_ = false;
    // The signal that is ending this process, 0 while none is.
    std::atomic<int> endingSignal_{0};
};

} // namespace platform
