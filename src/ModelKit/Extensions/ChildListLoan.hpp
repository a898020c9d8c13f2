#pragma once

// How a ChildList changes a vector or a map of children in place and still abandons a change whole. Only
// ChildList.hpp includes this header.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ModelKit::detail {

// A list whose places have no keys.
struct NoKey {};

// The list's own references to its children while a change runs on the list itself. Each child's place holds, for
// the change, a reference that shares one count with all the others and keeps the list's references alive: so
// whatever the change removes stays alive until the change is kept or undone, and neither asks anything of a child.
// Kept, the lent references are swapped back for the list's own, found in the order they were lent (which a change
// that only adds and removes keeps) or else looked up; undone, the list is rebuilt from the list's own. A lent
// reference that the change keeps elsewhere keeps the loan, and so every child lent, alive with it.
template <class Child, class Key = NoKey> class ChildLoan {
public:
    using Pointer = std::shared_ptr<Child>;

    explicit ChildLoan(std::size_t count) : store_(std::make_shared<Store>()) {
        store_->children.reserve(count);
        if constexpr (hasKeys) {
            store_->keys.reserve(count);
        }
    }

    ChildLoan(const ChildLoan&) = delete;
    ChildLoan& operator=(const ChildLoan&) = delete;

    void lend(Pointer& slot) {
        auto* child = slot.get();
        store_->children.push_back(std::move(slot));
        slot = Pointer(store_, child);
    }

    void lend(const Key& key, Pointer& slot) {
        store_->keys.push_back(key);
        lend(slot);
    }

    // Reads the changed list, whose places forEachSlot visits, without changing it: false when it holds a null.
    // Otherwise makes ready what keep needs, so that keep cannot fail.
    template <class ForEachSlot> bool prepare(ForEachSlot forEachSlot) {
        bool holdsNull = false;
        std::size_t lentInList = 0;
        taken_.assign(store_->children.size(), false);
        Matcher matcher(*this);
        forEachSlot([&](Pointer& slot) {
            if (!slot) {
                holdsNull = true;
            } else if (isLent(slot)) {
                ++lentInList;
                auto index = matcher.match(slot.get(), true);
                copiesOwn_ = copiesOwn_ || index == unmatched || index == repeat;
            }
        });
        // Lent references that the change kept elsewhere need the loan's references to go on holding their
        // children; so do lent references the change made to point elsewhere, and a child the change repeated needs
        // a second reference: the list's own are then copied, not moved.
        copiesOwn_ = copiesOwn_ || static_cast<std::size_t>(store_.use_count()) - 1 > lentInList;
        return !holdsNull;
    }

    // Puts the list's own references in place of the lent ones, visiting the places prepare visited, in the same
    // order, and hands each child of the list to visitChild (which must not fail) as it goes.
    template <class ForEachSlot, class VisitChild> void keep(ForEachSlot forEachSlot, VisitChild visitChild) noexcept {
        auto& children = store_->children;
        std::fill(taken_.begin(), taken_.end(), false);
        Matcher matcher(*this);
        forEachSlot([&](Pointer& slot) {
            if (isLent(slot)) {
                auto index = matcher.match(slot.get(), false);
                if (index == repeat || (index != unmatched && copiesOwn_)) {
                    slot = children[matcher.lastFound()];
                } else if (index != unmatched) {
                    slot = std::move(children[index]);
                }
            }
            visitChild(*slot);
        });
    }

    // The list's own references, in the order they were lent, once the changed list has let go of the lent ones:
    // taken back whole, or copied while a lent reference kept elsewhere needs them.
    std::vector<Pointer> takeBack() {
        if (store_.use_count() == 1) {
            return std::move(store_->children);
        }
        return store_->children;
    }

    std::vector<Key> takeKeys() { return std::move(store_->keys); }

private:
    static constexpr bool hasKeys = !std::is_same_v<Key, NoKey>;
    static constexpr std::size_t unmatched = static_cast<std::size_t>(-1);
    static constexpr std::size_t repeat = static_cast<std::size_t>(-2);

    struct Store {
        std::vector<Pointer> children;
        std::vector<Key> keys;
    };

    // Finds, for each lent reference in the order the list's places are visited, the list's own reference to the
    // same child not taken yet: looked for among the next few in the order lent, else through an index of all of
    // them by child, which only prepare builds. Gives repeat when all of them are taken, and unmatched for a lent
    // reference to a child the list did not hold.
    class Matcher {
    public:
        explicit Matcher(ChildLoan& loan) : loan_(loan) {}

        std::size_t match(const Child* child, bool mayIndex) {
            auto index = findInOrder(child);
            if (index != unmatched) {
                next_ = index + 1;
            } else {
                index = lookUp(child, mayIndex);
            }
            if (index == unmatched) {
                return unmatched;
            }
            found_ = index;
            if (loan_.taken_[index]) {
                return repeat;
            }
            loan_.taken_[index] = true;
            return index;
        }

        std::size_t lastFound() const { return found_; }

    private:
        // Lent references further ahead than this from the next one in order are looked up instead.
        static constexpr std::size_t lookAhead = 8;

        std::size_t findInOrder(const Child* child) const {
            const auto& children = loan_.store_->children;
            auto end = std::min(children.size(), next_ + lookAhead);
            for (auto index = next_; index < end; ++index) {
                if (children[index].get() == child && !loan_.taken_[index]) {
                    return index;
                }
            }
            return unmatched;
        }

        std::size_t lookUp(const Child* child, bool mayIndex) {
            auto& byChild = loan_.byChild_;
            const auto& children = loan_.store_->children;
            if (byChild.empty() && mayIndex) {
                byChild.reserve(children.size());
                for (std::size_t index = 0; index < children.size(); ++index) {
                    byChild.emplace_back(children[index].get(), index);
                }
                std::sort(byChild.begin(), byChild.end());
            }
            auto entry = std::lower_bound(byChild.begin(), byChild.end(), std::pair<const Child*, std::size_t>(child, 0));
            auto found = unmatched;
            for (; entry != byChild.end() && entry->first == child; ++entry) {
                found = entry->second;
                if (!loan_.taken_[found]) {
                    break;
                }
            }
            return found;
        }

        ChildLoan& loan_;
        std::size_t next_ = 0;
        std::size_t found_ = unmatched;
    };

    bool isLent(const Pointer& slot) const { return !slot.owner_before(store_) && !store_.owner_before(slot); }

    std::shared_ptr<Store> store_;
    // Which of the list's own references a lent one has taken.
    std::vector<bool> taken_;
    // The list's own references by child, once one was looked up.
    std::vector<std::pair<const Child*, std::size_t>> byChild_;
    bool copiesOwn_ = false;
};

// The lists a ChildList changes in place: vectors and maps of children, optional or not. Each lends its children
// (telling whether the list was present), visits its places and is rebuilt from the list's own references.
template <class Holder> struct InPlaceChange : std::false_type {};

template <class Child> struct InPlaceChange<std::vector<std::shared_ptr<Child>>> : std::true_type {
    using Holder = std::vector<std::shared_ptr<Child>>;
    using Loan = ChildLoan<Child>;

    static std::size_t size(const Holder& children) { return children.size(); }
    static bool lend(Loan& loan, Holder& children) {
        for (auto& child : children) {
            loan.lend(child);
        }
        return true;
    }
    template <class Visit> static void forEachSlot(Holder& children, Visit&& visit) {
        for (auto& child : children) {
            visit(child);
        }
    }
    static void restore(Loan& loan, Holder& children, bool) {
        children.clear();
        children = loan.takeBack();
    }
};

template <class Key, class Child, class Hash, class Equal, class Allocator>
struct InPlaceChange<std::unordered_map<Key, std::shared_ptr<Child>, Hash, Equal, Allocator>> : std::true_type {
    using Holder = std::unordered_map<Key, std::shared_ptr<Child>, Hash, Equal, Allocator>;
    using Loan = ChildLoan<Child, Key>;

    static std::size_t size(const Holder& children) { return children.size(); }
    static bool lend(Loan& loan, Holder& children) {
        for (auto& [key, child] : children) {
            loan.lend(key, child);
        }
        return true;
    }
    template <class Visit> static void forEachSlot(Holder& children, Visit&& visit) {
        for (auto& entry : children) {
            visit(entry.second);
        }
    }
    static void restore(Loan& loan, Holder& children, bool) {
        children.clear();
        auto keys = loan.takeKeys();
        auto own = loan.takeBack();
        children.reserve(own.size());
        for (std::size_t index = 0; index < own.size(); ++index) {
            children.emplace(std::move(keys[index]), std::move(own[index]));
        }
    }
};

template <class Children>
    requires InPlaceChange<Children>::value
struct InPlaceChange<std::optional<Children>> : InPlaceChange<Children> {
    using Inner = InPlaceChange<Children>;
    using Holder = std::optional<Children>;
    using Loan = typename Inner::Loan;

    static std::size_t size(const Holder& children) { return children ? Inner::size(*children) : 0; }
    // Tells whether the list was present.
    static bool lend(Loan& loan, Holder& children) {
        return children && Inner::lend(loan, *children);
    }
    template <class Visit> static void forEachSlot(Holder& children, Visit&& visit) {
        if (children) {
            Inner::forEachSlot(*children, visit);
        }
    }
    // Absent again when the list was absent before.
    static void restore(Loan& loan, Holder& children, bool wasPresent) {
        if (!wasPresent) {
            children.reset();
            return;
        }
        if (!children) {
            children.emplace();
        }
        Inner::restore(loan, *children, true);
    }
};

} // namespace ModelKit::detail
