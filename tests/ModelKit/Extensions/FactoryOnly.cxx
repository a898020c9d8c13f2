// Compiled by tests of tests/CMakeLists.txt rather than built into a suite, one case at a time: an owner of children
// is built by its factories alone, which share it before they link the children to it. Nothing else can make one,
// copy one or assign one, so no owner can link its children to nothing.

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

#elif defined(CASE_PUBLIC_OWNER)

// A new owner that anyone could build is refused by the list it holds.
struct Book {
    std::weak_ptr<struct Shelf> shelf;
};

struct Shelf : std::enable_shared_from_this<Shelf> {
    ModelKit::ChildList<std::vector<std::shared_ptr<Book>>, ModelKit::BackReference<&Book::shelf>, "Shelf.books"> books;
};

void shelve(Shelf& shelf) {
    shelf.books.assign(shelf, {std::make_shared<Book>()});
}

#endif
