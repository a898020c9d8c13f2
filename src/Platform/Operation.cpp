/*
 * Keeps the observers of an operation and tells them of changes. A change is bracketed by
 * willChangeValue and didChangeValue, which both lead to notify: it picks the observers concerned
 * under the mutex and calls them after releasing it.
 */
#include "Platform/Operation.hpp"

#include <algorithm>

namespace platform {

void Operation::cancel() {
    if (cancelled_) {
        return;
    }
    willChangeValue(isCancelledKeyPath);
    cancelled_ = true;
    didChangeValue(isCancelledKeyPath);
}

Operation::ObserverToken Operation::addObserver(std::string_view keyPath, Observer observer) {
    std::lock_guard lock(observersMutex_);
    ObserverToken token = nextToken_++;
    registrations_.push_back({token, std::string(keyPath), std::move(observer)});
    return token;
}

void Operation::removeObserver(ObserverToken token) {
    std::lock_guard lock(observersMutex_);
    std::erase_if(registrations_, [token](const Registration &registration) { return registration.token == token; });
}

bool Operation::isAffected(const std::string &observedKeyPath, std::string_view changedKeyPath) const {
    if (observedKeyPath == changedKeyPath) {
        return true;
    }
    auto affecting = keyPathsAffectingValue(observedKeyPath);
    return std::find(affecting.begin(), affecting.end(), changedKeyPath) != affecting.end();
}

void Operation::notify(std::string_view changedKeyPath, bool isPrior) {
    std::vector<Registration> affected;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto &registration : registrations_) {
            // This may run the virtual keyPathsAffectingValue under the mutex, so an override must
            // not add or remove observers.
            if (isAffected(registration.keyPath, changedKeyPath)) {
                affected.push_back(registration);
            }
        }
    }
    // Calling copies lets an observer remove itself without a deadlock, but one removed meanwhile
    // may still be called.
    for (const auto &registration : affected) {
        registration.observer(Change{registration.keyPath, isPrior});
    }
}

} // namespace platform
