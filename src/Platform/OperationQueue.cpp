/*
 * Runs operations on a fixed set of worker threads that share one Core, whose mutex guards the
 * entries, the count of places taken and the stop flag. addOperation observes the operation and
 * appends its entry; a worker picks the entry and calls start() with the mutex released. The
 * operation's own announcements come back through operationChanged, which retires a finished
 * entry, frees its place and wakes the workers. The observers hold the Core weakly, so an
 * operation that outlives its queue announces to nobody.
 */
#include "Platform/OperationQueue.hpp"

#include "Platform/WorkThread.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace platform {

struct OperationQueue::Core {
    struct Entry {
        std::shared_ptr<Operation> operation;
        std::vector<Operation::ObserverToken> observerTokens;
        bool started = false;
    };

    explicit Core(int width) : width(std::max(width, 1)) {}

    // The ready operation that should start next; none when every place is taken or nothing is ready.
    Entry *nextToStart() {
        // The caller must hold the mutex, and the pointer returned is good only while it stays
        // held.
        if (executingCount >= width) {
            return nullptr;
        }
        Entry *best = nullptr;
        for (auto &entry : entries) {
            if (entry.started || !entry.operation->isReady()) {
                continue;
            }
            // The strict comparison keeps the earliest of equals: with priorities 0, 4 and 4 the
            // second entry wins, and the third does not displace it.
            if (!best || entry.operation->queuePriority() > best->operation->queuePriority()) {
                best = &entry;
            }
        }
        return best;
    }

    void runWorker() {
        std::unique_lock lock(mutex);
        while (true) {
            Entry *entry = nullptr;
            changed.wait(lock, [&] { return stopping || (entry = nextToStart()) != nullptr; });
            if (stopping) {
                return;
            }
            entry->started = true;
            ++executingCount;
            // Once the mutex is released, other threads may add or erase entries and so move this
            // one. The worker's own reference keeps the operation alive through start().
            auto operation = entry->operation;
            lock.unlock();
            operation->start();
            // Dropped before locking again, as this may be the last reference and the operation's
            // destructor should not run under the mutex.
            operation.reset();
            lock.lock();
        }
    }

    // Has every worker return once it is done with the operation it is starting, and waits for that.
    void stopWorkers() {
        {
            // Set under the mutex, so that a worker about to wait cannot miss the notification.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto worker : workers) {
            pthread_join(worker, nullptr);
        }
        workers.clear();
    }

    void operationChanged(const Operation *operation) {
        // Outlives the locked block, so that the observers are removed and the reference is
        // dropped without the mutex.
        Entry retired;
        {
            std::lock_guard lock(mutex);
            auto found = std::find_if(entries.begin(), entries.end(),
                                      [operation](const Entry &entry) { return entry.operation.get() == operation; });
            if (found == entries.end() || !found->operation->isFinished()) {
                changed.notify_all();
                return;
            }
            // An operation that finished without being started here took no place.
            if (found->started) {
                --executingCount;
            }
            retired = std::move(*found);
            entries.erase(found);
        }
        changed.notify_all();
        for (auto token : retired.observerTokens) {
            retired.operation->removeObserver(token);
        }
    }

    const int width;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    int executingCount = 0;
    bool stopping = false;
    std::vector<pthread_t> workers;
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : core_(std::make_shared<Core>(maxConcurrentOperationCount)) {
    // With the room reserved, push_back cannot fail after a thread has started and leave it
    // unjoined.
    core_->workers.reserve(static_cast<std::size_t>(core_->width));
    try {
        for (int index = 0; index < core_->width; ++index) {
            core_->workers.push_back(startThread(smallStackSize, [core = core_.get()] { core->runWorker(); }));
        }
    } catch (...) {
        core_->stopWorkers();
        throw;
    }
}

OperationQueue::~OperationQueue() {
    core_->stopWorkers();
    std::vector<Core::Entry> remaining;
    {
        std::lock_guard lock(core_->mutex);
        remaining.swap(core_->entries);
    }
    for (auto &entry : remaining) {
        for (auto token : entry.observerTokens) {
            entry.operation->removeObserver(token);
        }
    }
}

int OperationQueue::maxConcurrentOperationCount() const {
    return core_->width;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    std::weak_ptr<Core> weakCore = core_;
    // Serves only for comparison: an owning pointer in the observer, which the operation stores,
    // would keep the operation alive through itself.
    const Operation *identity = operation.get();
    auto observer = [weakCore, identity](const Operation::Change &change) {
        if (change.isPrior) {
            return;
        }
        if (auto core = weakCore.lock()) {
            core->operationChanged(identity);
        }
    };
    Core::Entry entry{operation, {}, false};
    entry.observerTokens.push_back(operation->addObserver(Operation::isReadyKeyPath, observer));
    entry.observerTokens.push_back(operation->addObserver(Operation::isFinishedKeyPath, observer));
    {
        std::lock_guard lock(core_->mutex);
        core_->entries.push_back(std::move(entry));
    }
    core_->changed.notify_all();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(core_->mutex);
    std::vector<std::shared_ptr<Operation>> operations;
    operations.reserve(core_->entries.size());
    for (const auto &entry : core_->entries) {
        operations.push_back(entry.operation);
    }
    return operations;
}

} // namespace platform
