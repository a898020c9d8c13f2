#include "ModelKit/Extensions/ChildList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using ModelKit::BackReference;
using ModelKit::ChildList;
using ModelKit::NullChildError;

struct Shelf;

struct Book {
    std::string title;
    std::weak_ptr<Shelf> shelf;
};

// A child that passes its owner on, the way a section passes its container to what it holds.
struct Bookend {
    std::weak_ptr<Shelf> shelf;
    int timesPointed = 0;

    void setShelf(const std::weak_ptr<Shelf>& owner) {
        shelf = owner;
        ++timesPointed;
    }
};

using Books = std::vector<std::shared_ptr<Book>>;
using BooksByTitle = std::unordered_map<std::string, std::shared_ptr<Book>>;

// Built as every owner is, by a factory that shares it before anything is linked to it.
struct Shelf : std::enable_shared_from_this<Shelf> {
    explicit Shelf(ModelKit::ConstructionKey<Shelf>) {}
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;

    static std::shared_ptr<Shelf> make() { return std::make_shared<Shelf>(ModelKit::ConstructionKey<Shelf>()); }

    ChildList<Books, BackReference<&Book::shelf>, "Shelf.books"> books;
    ChildList<std::optional<BooksByTitle>, BackReference<&Book::shelf>, "Shelf.index"> index;
    ChildList<std::shared_ptr<Bookend>, BackReference<&Bookend::setShelf>, "Shelf.bookend"> bookend;
};

std::shared_ptr<Book> book(std::string title) {
    return std::make_shared<Book>(Book{std::move(title), {}});
}

TEST(ChildList, AssigningAndChangingPointEveryChildBackWhileLeaversKeepTheirReference) {
    auto shelf = Shelf::make();
    auto first = book("first");
    shelf->books.assign(*shelf, {first});
    EXPECT_EQ(first->shelf.lock(), shelf);

    auto second = book("second");
    shelf->books.modify(*shelf, [&](Books& books) { books = {second}; });
    EXPECT_EQ(second->shelf.lock(), shelf);
    EXPECT_EQ(first->shelf.lock(), shelf);
    ASSERT_EQ(shelf->books.get().size(), 1u);
    EXPECT_EQ(shelf->books.get().front(), second);
}

TEST(ChildList, AChildMovedToAnotherOwnerPointsAtTheNewOne) {
    auto from = Shelf::make();
    auto to = Shelf::make();
    auto moved = book("moved");
    from->books.assign(*from, {moved});
    to->books.modify(*to, [&](Books& books) { books.push_back(moved); });
    EXPECT_EQ(moved->shelf.lock(), to);
}

TEST(ChildList, MapsAndAbsentListsAreListsToo) {
    auto shelf = Shelf::make();
    auto indexed = book("indexed");
    shelf->index.assign(*shelf, BooksByTitle{{"indexed", indexed}});
    EXPECT_EQ(indexed->shelf.lock(), shelf);

    shelf->index.assign(*shelf, std::nullopt);
    EXPECT_FALSE(shelf->index.get().has_value());
    EXPECT_EQ(indexed->shelf.lock(), shelf);
}

TEST(ChildList, ASingleChildMayBeAbsentAndASetterBackReferenceIsCalledOncePerLink) {
    auto shelf = Shelf::make();
    shelf->bookend.assign(*shelf, nullptr);
    EXPECT_EQ(shelf->bookend.get(), nullptr);

    auto bookend = std::make_shared<Bookend>();
    shelf->bookend.assign(*shelf, bookend);
    EXPECT_EQ(bookend->shelf.lock(), shelf);
    EXPECT_EQ(bookend->timesPointed, 1);
}

TEST(ChildList, ANullElementIsRefusedByNameAndLeavesTheListAsItWas) {
    auto shelf = Shelf::make();
    auto kept = book("kept");
    shelf->books.assign(*shelf, {kept});

    const std::function<void(Shelf&)> refusals[] = {
        [](Shelf& owner) {
            owner.books.assign(owner, {book("new"), nullptr});
        },
        [](Shelf& owner) { owner.books.modify(owner, [](Books& books) { books.push_back(nullptr); }); },
    };
    for (const auto& refuse : refusals) {
        try {
            refuse(*shelf);
            ADD_FAILURE() << "a null element was taken";
        } catch (const NullChildError& error) {
            EXPECT_EQ(error.listName(), "Shelf.books");
            EXPECT_NE(std::string(error.what()).find("Shelf.books"), std::string::npos) << error.what();
        }
        ASSERT_EQ(shelf->books.get().size(), 1u);
        EXPECT_EQ(shelf->books.get().front(), kept);
    }

    EXPECT_THROW(shelf->index.assign(*shelf, BooksByTitle{{"missing", nullptr}}), NullChildError);
    EXPECT_FALSE(shelf->index.get().has_value());
}

TEST(ChildList, AChangeThatThrowsIsAbandonedWholeSoListAndReferencesAgree) {
    auto left = Shelf::make();
    auto right = Shelf::make();
    auto wandering = book("wandering");
    left->books.assign(*left, {wandering});
    auto stay = book("stay");
    right->books.assign(*right, {stay});

    EXPECT_THROW(right->books.modify(*right,
                                     [&](Books& books) {
                                         books.push_back(wandering);
                                         throw std::runtime_error("changed my mind");
                                     }),
                 std::runtime_error);

    ASSERT_EQ(right->books.get().size(), 1u);
    EXPECT_EQ(right->books.get().front(), stay);
    EXPECT_EQ(wandering->shelf.lock(), left);
}

// A shelf whose books only its lists hold, and weak references to watch them by.
struct Stock {
    std::vector<std::weak_ptr<Book>> books;
    std::vector<const Book*> order;
};

Stock shelveBooks(Shelf& shelf, std::size_t count) {
    Stock stock;
    Books books;
    for (std::size_t number = 0; number < count; ++number) {
        books.push_back(book("b" + std::to_string(number)));
        stock.books.push_back(books.back());
        stock.order.push_back(books.back().get());
    }
    shelf.books.assign(shelf, std::move(books));
    return stock;
}

Stock indexBooks(Shelf& shelf, std::size_t count) {
    Stock stock;
    BooksByTitle index;
    for (std::size_t number = 0; number < count; ++number) {
        auto added = book("b" + std::to_string(number));
        stock.books.push_back(added);
        index.emplace(added->title, std::move(added));
    }
    shelf.index.assign(shelf, std::move(index));
    return stock;
}

// Every book of the list points back to the shelf, and the list alone holds it: no reference lent for a change
// is left in its place.
template <class Children> void expectOwnedAndLinked(const Children& children, const std::shared_ptr<Shelf>& shelf) {
    ModelKit::forEachChild(children, [&](const std::shared_ptr<Book>& child) {
        EXPECT_EQ(child->shelf.lock(), shelf) << child->title;
        EXPECT_EQ(child.use_count(), 1) << child->title;
    });
}

bool allExpired(const std::vector<std::weak_ptr<Book>>& books) {
    return std::ranges::all_of(books, [](const auto& watched) { return watched.expired(); });
}

// A change is made in place; one that throws after removing, replacing, adding and reordering children leaves the
// list as it was, its children alive and pointing back, the children it brought unlinked and let go.
TEST(ChildList, AChangeThrowingMidwayLeavesTheListItsChildrenAndTheirReferencesAsTheyWere) {
    auto shelf = Shelf::make();
    auto shelved = shelveBooks(*shelf, 20);
    auto indexed = indexBooks(*shelf, 20);
    std::weak_ptr<Book> brought;

    EXPECT_THROW(shelf->books.modify(*shelf,
                                     [&](Books& books) {
                                         books.erase(books.begin() + 3, books.begin() + 6);
                                         books[0] = book("replacement");
                                         auto added = book("added");
                                         brought = added;
                                         books.push_back(std::move(added));
                                         std::reverse(books.begin(), books.end());
                                         throw std::runtime_error("changed my mind");
                                     }),
                 std::runtime_error);
    std::vector<const Book*> order;
    for (const auto& child : shelf->books.get()) {
        order.push_back(child.get());
    }
    EXPECT_EQ(order, shelved.order);
    expectOwnedAndLinked(shelf->books.get(), shelf);

    EXPECT_THROW(shelf->index.modify(*shelf,
                                     [&](std::optional<BooksByTitle>& index) {
                                         index->erase("b3");
                                         index->at("b4") = book("replacement");
                                         // Enough books to make the map grow and reorder its members.
                                         for (int number = 0; number < 100; ++number) {
                                             index->emplace("new" + std::to_string(number), book("new"));
                                         }
                                         throw std::runtime_error("changed my mind");
                                     }),
                 std::runtime_error);
    ASSERT_TRUE(shelf->index.get());
    ASSERT_EQ(shelf->index.get()->size(), 20u);
    for (std::size_t number = 0; number < 20; ++number) {
        EXPECT_EQ(shelf->index.get()->at("b" + std::to_string(number)), indexed.books[number].lock());
    }
    expectOwnedAndLinked(shelf->index.get(), shelf);

    // The list absent, then present, again after a change that made it present, or absent, and threw.
    EXPECT_THROW(shelf->index.modify(*shelf,
                                     [](std::optional<BooksByTitle>& index) {
                                         index.reset();
                                         throw std::runtime_error("changed my mind");
                                     }),
                 std::runtime_error);
    ASSERT_TRUE(shelf->index.get());
    EXPECT_EQ(shelf->index.get()->size(), 20u);
    shelf->index.assign(*shelf, std::nullopt);
    EXPECT_THROW(shelf->index.modify(*shelf,
                                     [](std::optional<BooksByTitle>& index) {
                                         index.emplace();
                                         index->emplace("new", book("new"));
                                         throw std::runtime_error("changed my mind");
                                     }),
                 std::runtime_error);
    EXPECT_FALSE(shelf->index.get());

    EXPECT_TRUE(brought.expired());
    EXPECT_TRUE(allExpired(indexed.books));
    shelf.reset();
    EXPECT_TRUE(allExpired(shelved.books));
}

// A null left anywhere in the list by a change that did more is refused by the list's name, and the change is
// abandoned whole: the children it brought are not linked.
TEST(ChildList, ANullLeftMidChangeIsRefusedByNameAndTheWholeChangeAbandoned) {
    auto shelf = Shelf::make();
    auto shelved = shelveBooks(*shelf, 10);
    indexBooks(*shelf, 10);
    auto brought = book("brought");

    const std::pair<std::function<void()>, std::string> changes[] = {
        {[&] {
             shelf->books.modify(*shelf, [&](Books& books) {
                 books.insert(books.begin() + 5, nullptr);
                 books.push_back(brought);
                 books.erase(books.begin());
             });
         },
         "Shelf.books"},
        {[&] {
             shelf->index.modify(*shelf, [&](std::optional<BooksByTitle>& index) {
                 index->erase("b1");
                 (*index)["brought"] = brought;
                 (*index)["missing"] = nullptr;
             });
         },
         "Shelf.index"},
    };
    for (const auto& [change, listName] : changes) {
        try {
            change();
            ADD_FAILURE() << "a null element was taken";
        } catch (const NullChildError& error) {
            EXPECT_EQ(error.listName(), listName);
        }
    }
    EXPECT_EQ(shelf->books.get().size(), 10u);
    EXPECT_EQ(shelf->books.get().front(), shelved.books.front().lock());
    EXPECT_EQ(shelf->index.get()->size(), 10u);
    EXPECT_TRUE(shelf->index.get()->contains("b1"));
    EXPECT_TRUE(brought->shelf.expired());
    expectOwnedAndLinked(shelf->books.get(), shelf);
    expectOwnedAndLinked(shelf->index.get(), shelf);
}

// A change may reorder the list, repeat a child, drop one and take another back: afterwards the list holds each
// child itself, once per place, and a child dropped is let go.
TEST(ChildList, AKeptChangeLeavesTheListHoldingItsChildrenItself) {
    auto shelf = Shelf::make();
    auto shelved = shelveBooks(*shelf, 12);
    shelf->books.modify(*shelf, [](Books& books) {
        std::reverse(books.begin(), books.end());
        books.push_back(books.front());
        books.erase(books.begin() + 4);
    });
    const auto& books = shelf->books.get();
    ASSERT_EQ(books.size(), 12u);
    EXPECT_EQ(books.front(), books.back());
    EXPECT_EQ(books.front()->title, "b11");
    EXPECT_EQ(books[4]->title, "b6");
    EXPECT_EQ(books.front().use_count(), 2);
    EXPECT_TRUE(shelved.books[7].expired());
    for (std::size_t place = 1; place + 1 < books.size(); ++place) {
        EXPECT_EQ(books[place].use_count(), 1) << place;
        EXPECT_EQ(books[place]->shelf.lock(), shelf);
    }

    // A change made while another runs on the same list adds to it.
    auto outer = book("outer");
    auto inner = book("inner");
    shelf->books.modify(*shelf, [&](Books& changing) {
        changing.push_back(outer);
        shelf->books.modify(*shelf, [&](Books& nested) { nested.push_back(inner); });
    });
    EXPECT_EQ(shelf->books.get().size(), 14u);
    EXPECT_EQ(outer->shelf.lock(), shelf);
    EXPECT_EQ(inner->shelf.lock(), shelf);
    outer.reset();
    inner.reset();
    shelf.reset();
    EXPECT_TRUE(allExpired(shelved.books));
}

// The change is handed the list's children through references the list lends it: one the change keeps, or hands
// to another owner, is a reference to the child all the same and keeps it alive when the list lets it go.
TEST(ChildList, AChildTakenOutWithinAChangeOutlivesTheList) {
    auto from = Shelf::make();
    auto to = Shelf::make();
    auto shelved = shelveBooks(*from, 5);
    std::shared_ptr<Book> kept;
    from->books.modify(*from, [&](Books& books) {
        kept = books.back();
        books.pop_back();
        to->books.modify(*to, [&](Books& receiving) { receiving.push_back(books.front()); });
        books.erase(books.begin());
    });
    EXPECT_EQ(from->books.get().size(), 3u);
    EXPECT_EQ(to->books.get().front()->shelf.lock(), to);

    from->books.assign(*from, {});
    from.reset();
    EXPECT_EQ(kept->title, "b4");
    EXPECT_EQ(to->books.get().front()->title, "b0");
    // Until they go, the references the change kept hold every child the list lent.
    EXPECT_FALSE(shelved.books[2].expired());
    kept.reset();
    to.reset();
    EXPECT_TRUE(allExpired(shelved.books));
}


} // namespace
