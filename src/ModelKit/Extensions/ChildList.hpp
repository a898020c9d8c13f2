#pragma once

#include "ModelKit/Extensions/FactoryOnly.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ModelKit {

// A list refused an element that is not there: a list of children holds no null, whoever hands it one.
class NullChildError : public std::invalid_argument {
public:
    explicit NullChildError(std::string_view listName);

    const std::string& listName() const { return listName_; }

private:
    std::string listName_;
};

// The name a list gives in its errors, "Owner.list"; a literal fixed when the list's type is named.
template <std::size_t Size> struct ChildListName {
    constexpr ChildListName(const char (&literal)[Size]) { std::copy_n(literal, Size, text); }
    constexpr std::string_view view() const { return {text, Size - 1}; }

    char text[Size];
};

// How the children of each shape of holder are visited. A single child may be absent (that is its "none"); an
// element of a list or a map never may.
template <class Child, class Visit> void forEachChild(const std::shared_ptr<Child>& child, Visit&& visit) {
    if (child) {
        visit(child);
    }
}

template <class Child, class Visit>
void forEachChild(const std::vector<std::shared_ptr<Child>>& children, Visit&& visit) {
    for (const auto& child : children) {
        visit(child);
    }
}

template <class Key, class Child, class Visit>
void forEachChild(const std::unordered_map<Key, std::shared_ptr<Child>>& children, Visit&& visit) {
    for (const auto& entry : children) {
        visit(entry.second);
    }
}

template <class Children, class Visit> void forEachChild(const std::optional<Children>& children, Visit&& visit) {
    if (children) {
        forEachChild(*children, visit);
    }
}

template <class Child> bool holdsNullChild(const std::shared_ptr<Child>&) {
    return false;
}

template <class Child> bool holdsNullChild(const std::vector<std::shared_ptr<Child>>& children) {
    return std::ranges::any_of(children, [](const auto& child) { return child == nullptr; });
}

template <class Key, class Child> bool holdsNullChild(const std::unordered_map<Key, std::shared_ptr<Child>>& children) {
    return std::ranges::any_of(children, [](const auto& entry) { return entry.second == nullptr; });
}

template <class Children> bool holdsNullChild(const std::optional<Children>& children) {
    return children && holdsNullChild(*children);
}

namespace detail {

template <class> inline constexpr bool alwaysFalse = false;

// What a back-reference is: a child's weak member, or a child's setter taking the weak reference (for children
// that pass their owner on further down). Back-references are set once the new list is in place, where nothing may
// fail any more: a setter must be noexcept.
template <class BackReference> struct BackReferenceTraits {
    static_assert(alwaysFalse<BackReference>, "a back-reference is a weak_ptr member of the child or a noexcept setter "
                                              "taking one: it is set where nothing may fail any more");
};

template <class Child, class Target> struct BackReferenceTraits<std::weak_ptr<Target> Child::*> {
    using OwnerType = Target;
};

template <class Child, class Target>
struct BackReferenceTraits<void (Child::*)(const std::weak_ptr<Target>&) noexcept> {
    using OwnerType = Target;
};

template <class Child, class Target> struct BackReferenceTraits<void (Child::*)(std::weak_ptr<Target>) noexcept> {
    using OwnerType = Target;
};

// What an owner does after a change of its list when it passes nothing down to the children.
struct NothingAfterwards {
    void operator()() const noexcept {}
};

// The failures of a list's programming errors, which end the program.
[[noreturn, gnu::cold]] void failUnsharedOwner(std::string_view listName) noexcept;
[[noreturn, gnu::cold]] void failNestedChange(std::string_view listName) noexcept;

} // namespace detail

// The back-reference a list sets, as a type: a list whose child class is not complete where the owner is declared
// names a type of its own, defined beside the owner's code, that derives from this one.
template <auto member> struct BackReference { static constexpr auto backReference = member; };

// For a list whose children keep no reference to the owner: it still refuses a null and changes whole.
struct NoBackReference {};

// The children of one owner that point back to it. Every way a child joins links it: the owner's factory and its
// decoder assign the list, setters assign it, and `modify` changes it. Children that leave keep their reference,
// which is weak and so never keeps the owner. The holder is the list as the owner shows it: one child, a vector, a
// map by identifier, optional or not, or an owner's own shape with `forEachChild` and `holdsNullChild` beside it.
//
// Every list changes one way, whole or not at all. The new list is made first: a change runs on a copy of the list's
// references (never of the children), and the list reads as it was until the change returns. A null in the new list
// is refused with a NullChildError naming the list. Only then does the new list take the list's place and is every
// child pointed back, and neither can fail: so a change that throws, or a refused list, leaves the list and every
// back-reference as they were, and no child it brought points at the owner. Changing or assigning a list from within
// a change of the same list, and linking children to an owner that no shared_ptr holds (their reference would point
// at nothing), are programming errors that end the program with a report naming the list.
template <class Holder, class PointsBack, ChildListName name> class ChildList {
public:
    const Holder& get() const { return children_; }

    template <class Owner> void assign(Owner& owner, Holder children) {
        Changing changing(*this);
        install(owner, std::move(children));
    }

    // `afterwards` is what the owner does once the children are linked, such as passing something of its own down to
    // them. The owner is held until both are done: a change may let go of the owner's last holder (a child dropped by
    // its parent from within a change of the child's own list), and the change still ends on an owner that exists.
    template <class Owner, class Change, class Afterwards = detail::NothingAfterwards>
    void modify(Owner& owner, const Change& change, const Afterwards& afterwards = {}) {
        auto heldOwner = holderOf(owner);
        {
            Changing changing(*this);
            Holder changed = children_;
            change(changed);
            install(owner, std::move(changed));
        }
        afterwards();
    }

    // Points every child at the owner again: for an owner that passes something of its own down with the
    // reference, after that changed.
    template <class Owner> void link(Owner& owner) const noexcept { pointBack(ownerReference(owner)); }

private:
    // A strong reference to an owner that shares itself, none for one that does not.
    template <class Owner> static auto holderOf(Owner& owner) noexcept {
        if constexpr (requires { owner.weak_from_this(); }) {
            return owner.weak_from_this().lock();
        } else {
            return nullptr;
        }
    }

    // Marks the list as changing while it lives.
    class Changing {
    public:
        explicit Changing(ChildList& list) : list_(list) {
            if (list_.changing_) [[unlikely]] {
                detail::failNestedChange(name.view());
            }
            list_.changing_ = true;
        }
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;
        ~Changing() { list_.changing_ = false; }

    private:
        ChildList& list_;
    };

    template <class Owner> void install(Owner& owner, Holder&& children) {
        static_assert(std::is_nothrow_move_assignable_v<Holder>, "a new list takes the list's place where nothing "
                                                                 "may fail any more");
        auto self = ownerReference(owner);
        if (holdsNullChild(children)) {
            throw NullChildError(name.view());
        }
        children_ = std::move(children);
        pointBack(self);
    }

    // The weak reference to the owner that the children keep, as the class the back-reference names: the owner
    // itself, or the kind of owner it is (a project for its sections, a container for its screens).
    template <class Owner> static auto ownerReference(Owner& owner) noexcept {
        static_assert(FactoryOnly<Owner>, "an owner of children is built by its factories alone, which share it before "
                                          "linking them: one built or copied elsewhere would link them to nothing");
        if constexpr (std::is_same_v<PointsBack, NoBackReference>) {
            return NoBackReference{};
        } else {
            using Target =
                typename detail::BackReferenceTraits<std::remove_cv_t<decltype(PointsBack::backReference)>>::OwnerType;
            static_assert(std::is_base_of_v<Target, Owner>, "a back-reference names the owner's class or a base of it");
            auto self = owner.weak_from_this();
            if (self.expired()) [[unlikely]] {
                detail::failUnsharedOwner(name.view());
            }
            using Shared = typename decltype(self)::element_type;
            if constexpr (std::is_convertible_v<Shared*, Target*>) {
                return std::weak_ptr<Target>(std::move(self));
            } else {
                // The owner shares itself as a base of the class named: the reference shares its count and points
                // at the owner itself.
                return std::weak_ptr<Target>(std::shared_ptr<Target>(self.lock(), &owner));
            }
        }
    }

    void pointBack(NoBackReference) const noexcept {}

    template <class Target> void pointBack(const std::weak_ptr<Target>& self) const noexcept {
        constexpr auto backReference = PointsBack::backReference;
        forEachChild(children_, [&](const auto& child) {
            if constexpr (std::is_member_object_pointer_v<decltype(backReference)>) {
                (*child).*backReference = self;
            } else {
                ((*child).*backReference)(self);
            }
        });
    }

    Holder children_;
    bool changing_ = false;
};

} // namespace ModelKit
