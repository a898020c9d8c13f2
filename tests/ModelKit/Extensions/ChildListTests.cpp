/*
 * Puts ModelKit::ChildList through the life of a list of children: assigning, changing through
 * modify, moving a child to another owner, a change that throws, refused nulls and a change within
 * a change. The typed tests run one body for four shapes of holder, with a shape struct supplying
 * the list and the ways to add and remove. The fixture gives each test a new Shelf, and results
 * are read back through get() and forEachChild. The plain tests at the end cover setter
 * back-references, owners that no shared_ptr holds, and owners that share themselves as a base
 * class.
 */
#include "ModelKit/Extensions/ChildList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using ModelKit::BackReference;
using ModelKit::ChildList;
using ModelKit::NullChildError;

// Declared ahead because Book names Shelf in a weak_ptr, while Shelf needs Book complete to form
// &Book::shelf.
struct Shelf;

struct Book {
    std::string title;
    // Weak, since the shelf holds its books by shared_ptr: a shared_ptr back would close a cycle,
    // and the expiry checks below would fail.
    std::weak_ptr<Shelf> shelf;
};

// A child that passes its owner on, the way a section passes its container to what it holds.
struct Bookend {
    std::weak_ptr<Shelf> shelf;
    // Tells one link from two, which the weak reference alone cannot show, as linking again stores
    // the same owner.
    int timesPointed = 0;

    // Has to be noexcept: a list does not compile with a back-reference setter that may throw.
    void setShelf(const std::weak_ptr<Shelf>& owner) noexcept {
        shelf = owner;
        ++timesPointed;
    }
};

using BookPointer = std::shared_ptr<Book>;
using Books = std::vector<BookPointer>;
using BooksByTitle = std::unordered_map<std::string, BookPointer>;

// Built as every owner is, by a factory that shares it before anything is linked to it; one list of each shape.
struct Shelf : std::enable_shared_from_this<Shelf> {
    // std::make_shared needs a public constructor; the key parameter keeps it from being called by
    // code that cannot make a ConstructionKey<Shelf>.
    explicit Shelf(const ModelKit::ConstructionKey<Shelf>&) {}
    // Deleting the copy operations also leaves the class without move operations, so a shelf
    // cannot leave the address its children's references were made for.
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;

    static std::shared_ptr<Shelf> make() { return std::make_shared<Shelf>(ModelKit::ConstructionKey<Shelf>()); }

    // The string is the name the list gives in NullChildError and in its fatal messages, so it
    // must stay equal to the name in the matching shape struct below.
    ChildList<Books, BackReference<&Book::shelf>, "Shelf.books"> books;
    ChildList<BooksByTitle, BackReference<&Book::shelf>, "Shelf.index"> index;
    ChildList<std::optional<Books>, BackReference<&Book::shelf>, "Shelf.pile"> pile;
    ChildList<BookPointer, BackReference<&Book::shelf>, "Shelf.featured"> featured;
    ChildList<std::shared_ptr<Bookend>, BackReference<&Bookend::setShelf>, "Shelf.bookend"> bookend;
};

// The empty braces leave the shelf reference unset, so a new book reads as expired until a list
// links it.
BookPointer book(std::string title) {
    return std::make_shared<Book>(Book{std::move(title), {}});
}

// What the tests below do to each shape of list. A single child is the list of at most one: adding replaces it,
// removing leaves none.
struct VectorList {
    using Holder = Books;
    static constexpr const char* name = "Shelf.books";
    static constexpr bool holdsMany = true;
    // Returns a reference, so that the tests change the shelf's own list.
    static auto& list(Shelf& shelf) { return shelf.books; }
    static void add(Holder& books, BookPointer added) { books.push_back(std::move(added)); }
    static void remove(Holder& books, const BookPointer& removed) { std::erase(books, removed); }
    // The null goes in front of the valid children here and behind them in OptionalList, so the
    // refusal is tried with the null in both places.
    static void addNull(Holder& books) { books.insert(books.begin(), nullptr); }
};

struct MapList {
    using Holder = BooksByTitle;
    static constexpr const char* name = "Shelf.index";
    static constexpr bool holdsMany = true;
    static auto& list(Shelf& shelf) { return shelf.index; }
    // std::move is only a cast, so reading the title in the same call is sound: the pointer is
    // moved inside insert_or_assign, and the book with its title lives on in the map. A second
    // book with the same title would replace the first.
    static void add(Holder& books, BookPointer added) { books.insert_or_assign(added->title, std::move(added)); }
    // Erases by title and not by pointer, so books that meet in one map need different titles.
    static void remove(Holder& books, const BookPointer& removed) { books.erase(removed->title); }
    static void addNull(Holder& books) { books.emplace("missing", nullptr); }
};

struct OptionalList {
    using Holder = std::optional<Books>;
    static constexpr const char* name = "Shelf.pile";
    static constexpr bool holdsMany = true;
    static auto& list(Shelf& shelf) { return shelf.pile; }
    static void add(Holder& books, BookPointer added) {
        // A value-initialised holder has no vector yet; the first book creates it. Thus
        // holding({}) stays an empty optional rather than an empty vector.
        if (!books) {
            books.emplace();
        }
        books->push_back(std::move(added));
    }
    // Needs a vector to be present: the tests remove only from a holder that a book was added to
    // before, and the same goes for addNull.
    static void remove(Holder& books, const BookPointer& removed) { std::erase(*books, removed); }
    static void addNull(Holder& books) { books->push_back(nullptr); }
};

struct SingleChild {
    using Holder = BookPointer;
    static constexpr const char* name = "Shelf.featured";
    static constexpr bool holdsMany = false;
    static auto& list(Shelf& shelf) { return shelf.featured; }
    static void add(Holder& featured, BookPointer added) { featured = std::move(added); }
    // Clears the child whichever book is passed. There is no addNull for this shape, since null is
    // its valid empty state.
    static void remove(Holder& featured, const BookPointer&) { featured = nullptr; }
};

template <class Shape> class ChildListShapes : public testing::Test {
protected:
    using Holder = typename Shape::Holder;

    static auto& list(Shelf& shelf) { return Shape::list(shelf); }

    static Holder holding(std::initializer_list<BookPointer> books) {
        // Value-initialised, so that the single-child shape starts as a null pointer. For that
        // shape several books would leave just the last one.
        Holder holder{};
        for (const auto& added : books) {
            Shape::add(holder, added);
        }
        return holder;
    }

    // Flattens a holder of whatever shape into a vector of copied pointers. Each copy adds one to
    // a child's use count, and a map gives no fixed order, so the tests compare lists of one child
    // or search.
    static std::vector<BookPointer> children(const Holder& holder) {
        std::vector<BookPointer> found;
        ModelKit::forEachChild(holder, [&](const BookPointer& child) { found.push_back(child); });
        return found;
    }

    static std::vector<BookPointer> children(Shelf& shelf) { return children(list(shelf).get()); }

    std::shared_ptr<Shelf> shelf = Shelf::make();
};

using Shapes = testing::Types<VectorList, MapList, OptionalList, SingleChild>;
TYPED_TEST_SUITE(ChildListShapes, Shapes);

// The members are reached through this-> because the fixture is a dependent base class in a typed
// test.
TYPED_TEST(ChildListShapes, AssigningAndChangingPointEveryChildBackWhileLeaversKeepTheirReference) {
    auto first = book("first");
    this->list(*this->shelf).assign(*this->shelf, this->holding({first}));
    EXPECT_EQ(first->shelf.lock(), this->shelf);

    auto second = book("second");
    // The old child leaves and the new one arrives in a single change. Leaving does not clear a
    // reference, so first still points at the shelf afterwards although the list no longer holds
    // it.
    this->list(*this->shelf).modify(*this->shelf, [&](auto& holder) {
        TypeParam::remove(holder, first);
        TypeParam::add(holder, second);
    });
    EXPECT_EQ(this->children(*this->shelf), std::vector{second});
    EXPECT_EQ(second->shelf.lock(), this->shelf);
    EXPECT_EQ(first->shelf.lock(), this->shelf);
}

// The list reads as it was until the change returns; afterwards it holds its children itself, so that a weak
// reference taken from a child within the change lasts as long as the child stays.
TYPED_TEST(ChildListShapes, AChangeWorksOnTheListsReferencesAndTheListHoldsItsChildrenItselfAfterwards) {
    auto kept = book("kept");
    this->list(*this->shelf).assign(*this->shelf, this->holding({kept}));
    auto added = book("added");
    std::weak_ptr<Book> watched;
    this->list(*this->shelf).modify(*this->shelf, [&](auto& holder) {
        EXPECT_EQ(this->children(holder), std::vector{kept});
        // The vector returned by children is a temporary, so after this statement only the weak
        // reference to the child remains from it.
        watched = this->children(holder).front();
        TypeParam::add(holder, added);
        EXPECT_EQ(this->children(*this->shelf), std::vector{kept}) << "the list showed the change before its end";
    });
    // For a single child, kept was replaced by added, so the reference has to watch the child that
    // is in the list now.
    if (!TypeParam::holdsMany) {
        watched = added; // which took the single child's place
    }
    // The test gives up its own pointers, so that only the list can keep the children alive from
    // here on.
    added.reset();
    kept.reset();

    ASSERT_FALSE(watched.expired()) << "a weak reference expired while its child is in the list";
    // Bound by reference: a loop variable that copied the pointer would raise the count below from
    // two to three.
    for (const auto& child : this->children(*this->shelf)) {
        // The list's reference and the one this loop reads.
        EXPECT_EQ(child.use_count(), 2) << child->title << " is held by more than the list";
        EXPECT_EQ(child->shelf.lock(), this->shelf);
    }
    // Destroys the shelf and its list. The child goes too, which shows that no other strong
    // reference is left.
    this->shelf.reset();
    EXPECT_TRUE(watched.expired());
}

// A change may hand a child of the list, as the change is given it, to another owner; a child the first owner drops
// later goes with it, whatever the second owner still holds.
TYPED_TEST(ChildListShapes, AChildMovedToAnotherOwnerPointsAtItAndAChildDroppedLaterIsLetGo) {
    auto other = Shelf::make();
    auto moved = book("moved");
    auto stays = book("stays");
    this->list(*this->shelf)
        .assign(*this->shelf, TypeParam::holdsMany ? this->holding({moved, stays}) : this->holding({moved}));
    this->list(*this->shelf).modify(*this->shelf, [&](auto& holder) {
        auto children = this->children(holder);
        // Takes the pointer out of the holder that the change was given, not the test's own
        // variable.
        auto taken = *std::ranges::find(children, moved);
        // A change of another list may run inside this one; only a change of the same list is
        // refused. When it returns, moved points at other, and the remove below takes the book out
        // of the outer holder before the outer change ends.
        this->list(*other).modify(*other, [&](auto& receiving) { TypeParam::add(receiving, taken); });
        TypeParam::remove(holder, moved);
        if (!TypeParam::holdsMany) {
            TypeParam::add(holder, stays);
        }
    });
    EXPECT_EQ(moved->shelf.lock(), other);
    EXPECT_EQ(stays->shelf.lock(), this->shelf);

    // Both books are watched weakly before the test drops its pointers, so expiry depends on the
    // two lists alone.
    std::weak_ptr<Book> dropped = stays;
    std::weak_ptr<Book> handedOn = moved;
    stays.reset();
    moved.reset();
    this->list(*this->shelf).modify(*this->shelf, [&](auto& holder) { holder = this->holding({}); });
    EXPECT_TRUE(dropped.expired()) << "a dropped child outlived the list that held it";
    EXPECT_FALSE(handedOn.expired());
    // The second shelf was the last to hold the moved book, so the book goes with it.
    other.reset();
    EXPECT_TRUE(handedOn.expired());
}

// A change that throws leaves the list and every back-reference as they were, whatever it did before: the children
// it brought, from nowhere or from another owner, do not point at the owner, and those it dropped still do.
TYPED_TEST(ChildListShapes, AChangeThatThrowsLeavesTheListAndEveryBackReferenceAsTheyWere) {
    auto other = Shelf::make();
    auto kept = book("kept");
    auto wandering = book("wandering");
    this->list(*this->shelf).assign(*this->shelf, this->holding({kept}));
    this->list(*other).assign(*other, this->holding({wandering}));
    auto brought = book("brought");
    std::weak_ptr<Book> watched = brought;

    EXPECT_THROW(this->list(*this->shelf)
                     .modify(*this->shelf,
                             [&](auto& holder) {
                                 TypeParam::remove(holder, kept);
                                 // Moved in, so that the abandoned change is left as the sole
                                 // holder of this book and watched can show that it is gone.
                                 TypeParam::add(holder, std::move(brought));
                                 // This book still belongs to the other shelf. It keeps that
                                 // reference only if linking waits until the change has returned.
                                 TypeParam::add(holder, wandering);
                                 throw std::runtime_error("changed my mind");
                             }),
                 std::runtime_error);

    EXPECT_EQ(this->children(*this->shelf), std::vector{kept});
    EXPECT_EQ(kept->shelf.lock(), this->shelf);
    EXPECT_EQ(wandering->shelf.lock(), other);
    EXPECT_TRUE(watched.expired()) << "a child the abandoned change brought was kept";
}

TYPED_TEST(ChildListShapes, ANullLeftByAChangeOrAssignedIsRefusedByNameAndTheListStaysAsItWas) {
    // The branch must be discarded at compile time, because SingleChild has no addNull to call.
    if constexpr (TypeParam::holdsMany) {
        auto kept = book("kept");
        this->list(*this->shelf).assign(*this->shelf, this->holding({kept}));
        auto brought = book("brought");

        const std::function<void()> refusals[] = {
            [&] {
                this->list(*this->shelf).modify(*this->shelf, [&](auto& holder) {
                    // A valid new child travels with the null. It must stay unlinked, so the null
                    // has to be found before a back-reference is set.
                    TypeParam::add(holder, brought);
                    TypeParam::addNull(holder);
                });
            },
            [&] {
                auto holder = this->holding({brought});
                TypeParam::addNull(holder);
                this->list(*this->shelf).assign(*this->shelf, std::move(holder));
            },
        };
        for (const auto& refuse : refusals) {
            try {
                refuse();
                // Reached only when nothing was thrown. An exception of another type is not caught
                // here and fails the test by itself.
                ADD_FAILURE() << "a null element was taken";
            } catch (const NullChildError& error) {
                EXPECT_EQ(error.listName(), TypeParam::name);
                EXPECT_NE(std::string(error.what()).find(TypeParam::name), std::string::npos) << error.what();
            }
            EXPECT_EQ(this->children(*this->shelf), std::vector{kept});
            EXPECT_TRUE(brought->shelf.expired());
        }
    } else {
        this->list(*this->shelf).assign(*this->shelf, nullptr);
        EXPECT_EQ(this->list(*this->shelf).get(), nullptr) << "a single child may be absent";
    }
}

// A change of a list made from within a change of the same list would be lost, or would undo the outer one: it is
// a programming error.
TYPED_TEST(ChildListShapes, ChangingAListFromWithinItsOwnChangeEndsTheProgramNamingIt) {
    auto& shelf = *this->shelf;
    auto& list = this->list(shelf);
    // EXPECT_DEATH reads this as a regular expression; the dot in the name matches any character,
    // itself included.
    const auto report = std::string(TypeParam::name) + " was changed from within a change of itself";
    // The statement runs in a child process, so the shelf here is still whole for the second
    // check.
    EXPECT_DEATH(
        list.modify(shelf, [&](auto&) { list.modify(shelf, [](auto& holder) { TypeParam::add(holder, book("b")); }); }),
        report);
    EXPECT_DEATH(list.modify(shelf, [&](auto&) { list.assign(shelf, this->holding({book("b")})); }), report);
}

TEST(ChildList, ASetterBackReferenceIsCalledOncePerLink) {
    auto shelf = Shelf::make();
    auto bookend = std::make_shared<Bookend>();
    shelf->bookend.assign(*shelf, bookend);
    EXPECT_EQ(bookend->shelf.lock(), shelf);
    EXPECT_EQ(bookend->timesPointed, 1);
    // Linking again calls the setter for a child that already points at the shelf, so the count
    // goes from 1 to 2.
    shelf->bookend.link(*shelf);
    EXPECT_EQ(bookend->timesPointed, 2);
}

struct Stall;

struct Leaflet {
    std::weak_ptr<Stall> stall;
};

using Leaflets = std::vector<std::shared_ptr<Leaflet>>;

// An owner with a public constructor that takes an argument, which FactoryOnly does not see.
struct Stall : std::enable_shared_from_this<Stall> {
    // The class cannot be made without arguments or copied, which satisfies FactoryOnly, yet it
    // can still be built on the stack. That case is left to the check at run time.
    explicit Stall(int number) : number(number) {}
    Stall(const Stall&) = delete;
    Stall& operator=(const Stall&) = delete;

    int number;
    ChildList<Leaflets, BackReference<&Leaflet::stall>, "Stall.leaflets"> leaflets;
};

TEST(ChildList, AnOwnerThatNoSharedPtrHoldsEndsTheProgramWhenItLinksNamingTheList) {
    static_assert(ModelKit::FactoryOnly<Stall>);
    Stall onStack(1);
    const std::string report = "Stall.leaflets was linked by an owner that no shared_ptr holds";
    EXPECT_DEATH(onStack.leaflets.assign(onStack, {std::make_shared<Leaflet>()}), report);
    // The null alone would raise NullChildError; ending the program instead shows which check
    // comes first.
    EXPECT_DEATH(onStack.leaflets.modify(onStack, [](Leaflets& leaflets) { leaflets.push_back(nullptr); }), report)
        << "the owner is checked before the list";
    // The list is still empty here, as the deaths above happened in child processes, so the owner
    // is checked even with no child to link.
    EXPECT_DEATH(onStack.leaflets.link(onStack), report);

    auto shared = std::make_shared<Stall>(2);
    auto leaflet = std::make_shared<Leaflet>();
    shared->leaflets.assign(*shared, {leaflet});
    EXPECT_EQ(leaflet->stall.lock(), shared);
}

// Owners that share themselves as a base class, as projects and style guides share themselves as containers.
struct Furniture : std::enable_shared_from_this<Furniture> {
    virtual ~Furniture() = default;
};

struct Cabinet;

struct Drawer {
    // Two references to one owner under different types, each set by its own list in Cabinet.
    std::weak_ptr<Furniture> furniture;
    std::weak_ptr<Cabinet> cabinet;
};

using Drawers = std::vector<std::shared_ptr<Drawer>>;

// Inherits sharing from Furniture, so shared_from_this gives a Furniture; a reference to Cabinet
// needs the owner as its own class.
struct Cabinet : Furniture {
    explicit Cabinet(const ModelKit::ConstructionKey<Cabinet>&) {}
    Cabinet(const Cabinet&) = delete;
    Cabinet& operator=(const Cabinet&) = delete;

    static std::shared_ptr<Cabinet> make() { return std::make_shared<Cabinet>(ModelKit::ConstructionKey<Cabinet>()); }

    ChildList<Drawers, BackReference<&Drawer::furniture>, "Cabinet.asFurniture"> asFurniture;
    ChildList<Drawers, BackReference<&Drawer::cabinet>, "Cabinet.asCabinet"> asCabinet;
};

TEST(ChildList, ABackReferenceNamesTheOwnerAsTheClassItSharesItselfAsOrAsItsOwnClass) {
    auto cabinet = Cabinet::make();
    auto drawer = std::make_shared<Drawer>();
    // One drawer sits in both lists, and neither assignment disturbs the field that the other one
    // sets.
    cabinet->asFurniture.assign(*cabinet, {drawer});
    cabinet->asCabinet.assign(*cabinet, {drawer});
    EXPECT_EQ(drawer->furniture.lock().get(), static_cast<Furniture*>(cabinet.get()));
    EXPECT_EQ(drawer->cabinet.lock(), cabinet);

    std::weak_ptr<Cabinet> watched = cabinet;
    cabinet.reset();
    EXPECT_TRUE(watched.expired()) << "a back-reference kept its owner";
    // The drawer outlives the cabinet through the test's pointer, and its reference reads as
    // expired.
    EXPECT_TRUE(drawer->cabinet.expired());
}

} // namespace
