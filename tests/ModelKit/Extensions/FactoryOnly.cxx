// Compiled by tests of tests/CMakeLists.txt rather than built into a suite, one case at a time: what the compiler
// refuses of an owner of children and of its lists. No owner can be made without arguments, copied, moved or
// assigned outside its class, nor its construction key made or copied there; a list refuses an owner that could
// be, a back-reference naming a class the owner is not, and a back-reference setter that may throw.

#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/PendingApprovalProject.hpp"
#include "ModelKit/Collaboration/PendingApprovalScreen.hpp"
#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/UsageData.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/Organization.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "ModelKit/Workspace/VariableCollection.hpp"

#include <memory>
#include <type_traits>
#include <vector>

#if defined(CASE_OWNERS)

namespace {

template <class Owner>
constexpr bool builtByItsFactoriesAlone =
    !std::is_default_constructible_v<Owner> && !std::is_copy_constructible_v<Owner> &&
    !std::is_move_constructible_v<Owner> && !std::is_copy_assignable_v<Owner> && !std::is_move_assignable_v<Owner>;

} // namespace

// Every class that holds a ChildList.
static_assert(builtByItsFactoriesAlone<ModelKit::Asset>);
static_assert(builtByItsFactoriesAlone<ModelKit::Component>);
static_assert(builtByItsFactoriesAlone<ModelKit::Component::Variant>);
static_assert(builtByItsFactoriesAlone<ModelKit::ComponentSection>);
static_assert(builtByItsFactoriesAlone<ModelKit::ComponentSection::Variant>);
static_assert(builtByItsFactoriesAlone<ModelKit::Dot>);
static_assert(builtByItsFactoriesAlone<ModelKit::Flow>);
static_assert(builtByItsFactoriesAlone<ModelKit::Layer>);
static_assert(builtByItsFactoriesAlone<ModelKit::Organization>);
static_assert(builtByItsFactoriesAlone<ModelKit::PendingApprovalProject>);
static_assert(builtByItsFactoriesAlone<ModelKit::PendingApprovalScreen>);
static_assert(builtByItsFactoriesAlone<ModelKit::Project>);
static_assert(builtByItsFactoriesAlone<ModelKit::Screen>);
static_assert(builtByItsFactoriesAlone<ModelKit::Snapshot>);
static_assert(builtByItsFactoriesAlone<ModelKit::SpacingSection>);
static_assert(builtByItsFactoriesAlone<ModelKit::Styleguide>);
static_assert(builtByItsFactoriesAlone<ModelKit::UsageData::Project>);
static_assert(builtByItsFactoriesAlone<ModelKit::VariableCollection>);
static_assert(builtByItsFactoriesAlone<ModelKit::Version>);

#elif defined(CASE_LAYER_FROM_FIELDS)

// A layer built from its fields on the stack, then made a group: its children would point back to nothing.
void groupOnTheStack() {
    ModelKit::Layer onStack(ModelKit::Layer::Fields{});
    onStack.setKind(ModelKit::Layer::Kind::Group{});
}

#elif defined(CASE_FORGED_KEY)

void layerFromAForgedKey() {
    ModelKit::Layer layer({}, ModelKit::Layer::Fields{});
}

#elif defined(CASE_COPIED_KEY)

// A key handed on by reference, as std::make_shared hands it to the constructor, cannot be copied on.
void copyKey(const ModelKit::ConstructionKey<ModelKit::Layer>& key) {
    auto copy = key;
}

#elif defined(CASE_PUBLIC_OWNER)

// A new owner that anyone could make without arguments or copy is refused by the list it holds.
struct Book {
    std::weak_ptr<struct Shelf> shelf;
};

struct Shelf : std::enable_shared_from_this<Shelf> {
    ModelKit::ChildList<std::vector<std::shared_ptr<Book>>, ModelKit::BackReference<&Book::shelf>, "Shelf.books"> books;
};

void shelve(Shelf& shelf) {
    shelf.books.assign(shelf, {std::make_shared<Book>()});
}

#elif defined(CASE_SIBLING_BACK_REFERENCE) || defined(CASE_THROWING_SETTER)

// Two kinds of furniture: a book on a shelf would point at a cupboard, which the shelf is not.
struct Furniture : std::enable_shared_from_this<Furniture> {};
struct Cupboard : Furniture {};

struct Book {
    std::weak_ptr<Cupboard> cupboard;
    std::weak_ptr<struct Shelf> shelf;

    void setShelf(const std::weak_ptr<Shelf>& owner) { shelf = owner; }
};

#if defined(CASE_SIBLING_BACK_REFERENCE)
using PointsBack = ModelKit::BackReference<&Book::cupboard>;
#else
using PointsBack = ModelKit::BackReference<&Book::setShelf>;
#endif

struct Shelf : Furniture {
    explicit Shelf(int) {}
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;

    ModelKit::ChildList<std::vector<std::shared_ptr<Book>>, PointsBack, "Shelf.books"> books;
};

void shelve(Shelf& shelf) {
    shelf.books.assign(shelf, {std::make_shared<Book>()});
}

#endif
