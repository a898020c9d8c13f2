#pragma once

#include <type_traits>

namespace ModelKit {

// The key to the constructors of a class built only by its own factories through `std::make_shared`, which makes the
// object and its count in one allocation and so needs a public constructor: only the class itself can make the key
// such a constructor takes, so no one else can call it.
template <class Class> class ConstructionKey {
    friend Class;

    explicit ConstructionKey() = default;
};

// A class whose objects its own factories alone build: nothing outside it can make one, copy one or assign one. An
// owner of children is such a class, since its factories share it before they link the children to it; one built
// outside a shared_ptr would link them to nothing.
template <class Class>
concept FactoryOnly =
    !std::is_default_constructible_v<Class> && !std::is_copy_constructible_v<Class> &&
    !std::is_move_constructible_v<Class> && !std::is_copy_assignable_v<Class> && !std::is_move_assignable_v<Class>;

} // namespace ModelKit
