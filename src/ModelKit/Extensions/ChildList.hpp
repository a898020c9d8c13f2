#pragma once

#include "ModelKit/Extensions/ChildListLoan.hpp"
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

// What a back-reference is: a child's weak member, or a child's setter taking the weak reference (for children
// that pass their owner on further down).
template <class BackReference> struct BackReferenceTraits;

template <class Child, class Target> struct BackReferenceTraits<std::weak_ptr<Target> Child::*> {
    using OwnerType = Target;
};

template <class Child, class Target> struct BackReferenceTraits<void (Child::*)(const std::weak_ptr<Target>&)> {
    using OwnerType = Target;
};

template <class Child, class Target> struct BackReferenceTraits<void (Child::*)(std::weak_ptr<Target>)> {
    using OwnerType = Target;
};

// The owner as the type the back-reference names: itself, or the kind of owner it is (a project for its
// sections, a container for its screens).
template <class Target, class Owner> std::weak_ptr<Target> weakOwner(Owner& owner) {
    auto self = owner.weak_from_this();
    if constexpr (std::is_same_v<typename decltype(self)::element_type, Target>) {
        return self;
    } else {
        return std::static_pointer_cast<Target>(self.lock());
    }
}

} // namespace detail

// The back-reference a list sets, as a type: a list whose child class is not complete where the owner is declared
// names a type of its own, defined beside the owner's code, that derives from this one.
template <auto member> struct BackReference { static constexpr auto backReference = member; };

// For a list whose children keep no reference to the owner: it still refuses a null and changes whole.
struct NoBackReference {};

// The children of one owner that point back to it. Every way a child joins links it: the owner's factory and its
// decoder assign the list, setters assign it, and `modify` changes it in place. Children that leave keep their
// reference, which is weak and so never keeps the owner. A null element is refused with a NullChildError naming
// the list; a change that throws or leaves a null behind is abandoned whole, so the list and the back-references
// always agree. The holder is the list as the owner shows it: one child, a vector, a map by identifier, optional
// or not, or an owner's own shape with `forEachChild` and `holdsNullChild` beside it.
template <class Holder, class PointsBack, ChildListName name> class ChildList {
public:
    ChildList() = default;

    const Holder& get() const { return children_; }

    template <class Owner> void assign(Owner& owner, Holder children) {
        refuseNull(children);
        children_ = std::move(children);
        link(owner);
    }

    // Vectors and maps of children, optional or not, are changed in place, so that a change costs about what
    // relinking the list costs, never a copy of it: the change meets, in each child's place, a reference that the
    // list lends it for the change (see ChildListLoan.hpp). Once the change has returned with no null in the list,
    // the list's own references take the lent ones' places again as every child is pointed back; when it throws or
    // leaves a null, the list is rebuilt from its own references as it was (a map's order aside), and no child that
    // joined was linked. A lent reference is one to the child all the same, but kept past the change (taken out of
    // the list to hand elsewhere, say) it keeps every child the list held alive as long as it lasts, and a weak
    // reference made from one expires when the change ends: take children out through the getter. Any other list
    // is changed on a copy, which takes the list's place once the change has returned with no null in it. Setting a
    // back-reference must not fail.
    template <class Owner, class Change> void modify(Owner& owner, const Change& change) {
        if constexpr (detail::InPlaceChange<Holder>::value) {
            changeInPlace(owner, change);
        } else {
            Holder changed = children_;
            change(changed);
            assign(owner, std::move(changed));
        }
    }

    // Points every child at the owner again: for an owner that passes something of its own down with the
    // reference, after that changed.
    template <class Owner> void link(Owner& owner) const {
        requireFactoryOnly<Owner>();
        if constexpr (!std::is_same_v<PointsBack, NoBackReference>) {
            pointBack(owner);
        }
    }

private:
    template <class Owner> static constexpr void requireFactoryOnly() {
        static_assert(FactoryOnly<Owner>, "an owner of children is built by its factories alone, which share it before "
                                          "linking them: one built or copied elsewhere would link them to nothing");
    }

    template <class Owner, class Change> void changeInPlace(Owner& owner, const Change& change) {
        requireFactoryOnly<Owner>();
        using InPlace = detail::InPlaceChange<Holder>;
        typename InPlace::Loan loan(InPlace::size(children_));
        bool wasPresent = InPlace::lend(loan, children_);
        bool holdsNoNull = false;
        try {
            change(children_);
            holdsNoNull = loan.prepare([&](auto&& visit) { InPlace::forEachSlot(children_, visit); });
        } catch (...) {
            InPlace::restore(loan, children_, wasPresent);
            throw;
        }
        if (!holdsNoNull) {
            InPlace::restore(loan, children_, wasPresent);
            throw NullChildError(name.view());
        }
        auto forEachSlot = [&](auto&& visit) { InPlace::forEachSlot(children_, visit); };
        if constexpr (std::is_same_v<PointsBack, NoBackReference>) {
            loan.keep(forEachSlot, [](auto&) {});
        } else {
            auto self = ownerReference(owner);
            loan.keep(forEachSlot, [&](auto& child) { pointBack(child, self); });
        }
    }

    // The weak reference to the owner that the children keep.
    template <class Owner> static auto ownerReference(Owner& owner) {
        using BackReferenceType = std::remove_cv_t<decltype(PointsBack::backReference)>;
        return detail::weakOwner<typename detail::BackReferenceTraits<BackReferenceType>::OwnerType>(owner);
    }

    template <class Child, class Self> static void pointBack(Child& child, const Self& self) {
        constexpr auto backReference = PointsBack::backReference;
        if constexpr (std::is_member_object_pointer_v<decltype(backReference)>) {
            child.*backReference = self;
        } else {
            (child.*backReference)(self);
        }
    }

    template <class Owner> void pointBack(Owner& owner) const {
        auto self = ownerReference(owner);
        forEachChild(children_, [&](const auto& child) { pointBack(*child, self); });
    }

    static void refuseNull(const Holder& children) {
        if (holdsNullChild(children)) {
            throw NullChildError(name.view());
        }
    }

    Holder children_;
};

} // namespace ModelKit
