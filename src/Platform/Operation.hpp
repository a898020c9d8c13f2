#pragma once

#include "Platform/QualityOfService.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A unit of work run by an OperationQueue. Its properties "isReady", "isExecuting", "isFinished" and "isCancelled"
// announce their changes to observers, before and after each change; the queue watches them to start and retire
// its operations.
class Operation {
public:
    enum class QueuePriority { veryLow = -8, low = -4, normal = 0, high = 4, veryHigh = 8 };

    static constexpr std::string_view isReadyKeyPath = "isReady";
    static constexpr std::string_view isExecutingKeyPath = "isExecuting";
    static constexpr std::string_view isFinishedKeyPath = "isFinished";
    static constexpr std::string_view isCancelledKeyPath = "isCancelled";

    struct Change {
        // The key path the observer registered for.
        std::string_view keyPath;
        // Announced before the value changes; otherwise after it has changed.
        bool isPrior = false;
    };
    using Observer = std::function<void(const Change &)>;
    using ObserverToken = std::uint64_t;

    Operation() = default;
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;
    virtual ~Operation() = default;

    // Called by the queue on one of its threads once the operation is ready and a place is free. An asynchronous
    // operation returns at once and holds its place until it reports itself finished.
    virtual void start() = 0;
    virtual void cancel();
    bool isCancelled() const { return cancelled_; }
    // An operation has no dependencies here, so it is ready as soon as it exists.
    virtual bool isReady() const { return true; }
    virtual bool isExecuting() const = 0;
    virtual bool isFinished() const = 0;
    virtual bool isAsynchronous() const = 0;

    QueuePriority queuePriority() const { return queuePriority_; }
    void setQueuePriority(QueuePriority priority) { queuePriority_ = priority; }
    QualityOfService qualityOfService() const { return qualityOfService_; }
    void setQualityOfService(QualityOfService qualityOfService) { qualityOfService_ = qualityOfService; }

    // Observers are called on the thread that makes the change, never while the operation holds a lock.
    ObserverToken addObserver(std::string_view keyPath, Observer observer);
    void removeObserver(ObserverToken token);

protected:
    void willChangeValue(std::string_view keyPath) { notify(keyPath, true); }
    void didChangeValue(std::string_view keyPath) { notify(keyPath, false); }
    // The key paths whose changes also change the value at keyPath; observers of keyPath hear of them.
    virtual std::vector<std::string_view> keyPathsAffectingValue(std::string_view keyPath) const { return {}; }

private:
    struct Registration {
        ObserverToken token;
        std::string keyPath;
        Observer observer;
    };

    void notify(std::string_view changedKeyPath, bool isPrior);
    bool isAffected(const std::string &observedKeyPath, std::string_view changedKeyPath) const;

    std::atomic<bool> cancelled_{false};
    std::atomic<QueuePriority> queuePriority_{QueuePriority::normal};
    std::atomic<QualityOfService> qualityOfService_{QualityOfService::systemDefault};
    mutable std::mutex observersMutex_;
    std::vector<Registration> registrations_;
    ObserverToken nextToken_ = 1;
};

} // namespace platform
