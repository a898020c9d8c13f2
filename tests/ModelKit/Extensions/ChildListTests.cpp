#include "ModelKit/Extensions/ChildList.hpp"

#include <gtest/gtest.h>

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

struct Shelf : std::enable_shared_from_this<Shelf> {
    ChildList<Books, BackReference<&Book::shelf>, "Shelf.books"> books;
    ChildList<std::optional<BooksByTitle>, BackReference<&Book::shelf>, "Shelf.index"> index;
    ChildList<std::shared_ptr<Bookend>, BackReference<&Bookend::setShelf>, "Shelf.bookend"> bookend;
};

std::shared_ptr<Book> book(std::string title) {
    return std::make_shared<Book>(Book{std::move(title), {}});
}

TEST(ChildList, AssigningAndChangingPointEveryChildBackWhileLeaversKeepTheirReference) {
    auto shelf = std::make_shared<Shelf>();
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
    auto from = std::make_shared<Shelf>();
    auto to = std::make_shared<Shelf>();
    auto moved = book("moved");
    from->books.assign(*from, {moved});
    to->books.modify(*to, [&](Books& books) { books.push_back(moved); });
    EXPECT_EQ(moved->shelf.lock(), to);
}

TEST(ChildList, MapsAndAbsentListsAreListsToo) {
    auto shelf = std::make_shared<Shelf>();
    auto indexed = book("indexed");
    shelf->index.assign(*shelf, BooksByTitle{{"indexed", indexed}});
    EXPECT_EQ(indexed->shelf.lock(), shelf);

    shelf->index.assign(*shelf, std::nullopt);
    EXPECT_FALSE(shelf->index.get().has_value());
    EXPECT_EQ(indexed->shelf.lock(), shelf);
}

TEST(ChildList, ASingleChildMayBeAbsentAndASetterBackReferenceIsCalledOncePerLink) {
    auto shelf = std::make_shared<Shelf>();
    shelf->bookend.assign(*shelf, nullptr);
    EXPECT_EQ(shelf->bookend.get(), nullptr);

    auto bookend = std::make_shared<Bookend>();
    shelf->bookend.assign(*shelf, bookend);
    EXPECT_EQ(bookend->shelf.lock(), shelf);
    EXPECT_EQ(bookend->timesPointed, 1);
}

TEST(ChildList, ANullElementIsRefusedByNameAndLeavesTheListAsItWas) {
    auto shelf = std::make_shared<Shelf>();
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
    auto left = std::make_shared<Shelf>();
    auto right = std::make_shared<Shelf>();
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

} // namespace
