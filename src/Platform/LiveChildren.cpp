/*
 * Keeps a locked list of the process groups the children lead, so that a signal can be handed to
 * them and their leftovers reaped. A child enters the list when spawned, and reap() takes its
 * zombie and then looks for orphans that its zombie hid. Reaping and unlisting share one hold of
 * the mutex, so signalAll() never meets a number already given up. For an ending, stopStarts()
 * comes before end(), whose waits let go of the mutex.
 */
#include "Platform/LiveChildren.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

int LiveChildren::reap(pid_t pid) {
    siginfo_t ended{};
    // WNOWAIT leaves the zombie in place, so this long wait needs no lock; the waitpid below then
    // returns at once and the lock is held only briefly.
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    {
        std::lock_guard lock(mutex_);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        childReaped(pid);
        reapEndedOrphans();
    }
    changed_.notify_all();
    return status;
}

std::uint64_t LiveChildren::returnedDescriptors() {
    std::lock_guard lock(mutex_);
    return returnedDescriptors_;
}

bool LiveChildren::awaitDescriptorsReturned(std::uint64_t returnedBefore) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [this, returnedBefore] { return returnedDescriptors_ != returnedBefore || descriptorHolders_ == 0; });
    return returnedDescriptors_ != returnedBefore;
}

void LiveChildren::reapOrphans() {
    {
        std::lock_guard lock(mutex_);
        reapEndedOrphans();
    }
    changed_.notify_all();
}

void LiveChildren::stopStarts(int signalNumber) {
    std::lock_guard lock(mutex_);
    // Stored under the lock, so a spawn already under way lists its group first and any later one
    // sees the signal.
    endingSignal_.store(signalNumber);
}

void LiveChildren::awaitEndIfEnding() const {
    while (endingSignal_.load() != 0) {
        ::pause();
    }
}

void LiveChildren::end(int signalNumber, std::chrono::steady_clock::duration endingTime) {
    std::unique_lock lock(mutex_);
    signalAll(signalNumber);
    awaitEnd(lock, std::chrono::steady_clock::now() + endingTime);
    // Groups that ended in time are unlisted by now; with none left, this signals nothing and the
    // second wait returns at once.
    signalAll(SIGKILL);
    awaitEnd(lock, std::chrono::steady_clock::now() + endingTime);
}

void LiveChildren::adoptOrphans() {
    std::lock_guard lock(mutex_);
    isAdoptingOrphans_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void LiveChildren::signalGroup(pid_t pid, int signalNumber) {
    if (::kill(-pid, signalNumber) != 0 && errno == ESRCH) {
        ::kill(pid, signalNumber);
    }
}

void LiveChildren::changeDescriptorHolders(int holders, std::uint64_t returns) {
    {
        std::lock_guard lock(mutex_);
        descriptorHolders_ += holders;
        returnedDescriptors_ += returns;
    }
    changed_.notify_all();
}

std::vector<LiveChildren::Group>::iterator LiveChildren::listed(pid_t number) {
    return std::find_if(groups_.begin(), groups_.end(),
                        [number](const Group& group) { return group.number == number; });
}

bool LiveChildren::isAwaitedChild(pid_t pid) {
    auto group = listed(pid);
    return group != groups_.end() && group->isChildAwaited;
}

void LiveChildren::childReaped(pid_t pid) {
    auto group = listed(pid);
    if (group == groups_.end()) {
        return;
    }
    group->isChildAwaited = false;
    if (!isAdoptingOrphans_) {
        groups_.erase(group);
        return;
    }
    forgetIfEnded(pid);
}

bool LiveChildren::hasGroupEnded(const Group& group) {
    // Signal 0 only probes. Failing with EPERM means that processes exist, so ESRCH alone counts
    // as ended.
    return !group.isChildAwaited && ::kill(-group.number, 0) != 0 && errno == ESRCH;
}

void LiveChildren::forgetIfEnded(pid_t number) {
    auto group = listed(number);
    if (group != groups_.end() && hasGroupEnded(*group)) {
        groups_.erase(group);
    }
}

void LiveChildren::reapEndedOrphans() {
    if (!isAdoptingOrphans_) {
        return;
    }
    while (true) {
        siginfo_t ended{};
        // With WNOHANG, success with si_pid still 0 means that children exist but none has ended.
        if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0 ||
            isAwaitedChild(ended.si_pid)) {
            return;
        }
        // A zombie still tells its group.
        pid_t group = ::getpgid(ended.si_pid);
        while (::waitpid(ended.si_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        // Must follow the reaping: the probe still finds a zombie, so the group would stay listed.
        forgetIfEnded(group);
    }
}

void LiveChildren::signalAll(int signalNumber) const {
    for (const auto& group : groups_) {
        // Once the child is reaped its process ID may be reused, so the fallback to the single
        // process is only for awaited children.
        if (group.isChildAwaited) {
            signalGroup(group.number, signalNumber);
        } else {
            ::kill(-group.number, signalNumber);
        }
    }
}

bool LiveChildren::hasEnded() {
    reapEndedOrphans();
    std::erase_if(groups_, hasGroupEnded);
    return groups_.empty();
}

void LiveChildren::awaitEnd(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline) {
    while (!hasEnded() && std::chrono::steady_clock::now() < deadline) {
        // Waiting releases the lock, which reap() needs to take an awaited child. With 4 ms left,
        // it waits 4 ms, not 10.
        changed_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + lookingInterval));
    }
}

} // namespace platform
