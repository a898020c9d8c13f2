#pragma once

#include <type_traits>

namespace ModelKit {

// The key to the constructors of a class built only by its own factories through `std::make_shared`, which makes the
// object and its count in one allocation and so needs a public constructor: only the class itself can make the key
// such a constructor takes, or copy one, so no one else can call it. The constructor takes the key by reference, for
// `std::make_shared` hands it on without copying it.
template <class Class> class ConstructionKey {
    friend Class;

    explicit ConstructionKey() = default;
    ConstructionKey(const ConstructionKey&) = default;
};

// What the compiler can see of a class that its own factories alone build: nothing outside it can make one without
// arguments, copy one, move one or assign one. An owner of children is such a class, since its factories share it
// before they link the children to it. A constructor that takes arguments is not seen here: whether it is private
// or takes a ConstructionKey is the class's own care, and a ChildList ends the program when an owner that no
// shared_ptr holds links its children.
template <class Class>
concept FactoryOnly =
    !std::is_default_constructible_v<Class> && !std::is_copy_constructible_v<Class> &&
    !std::is_move_constructible_v<Class> && !std::is_copy_assignable_v<Class> && !std::is_move_assignable_v<Class>;

} // namespace ModelKit
