/*
 * Tests dots and the comments they own. Besides decoding and encoding, it checks that each way of
 * putting comments into a dot, by decoding, replacing, modifying in place or constructing, points
 * those comments back at it. The back link is weak, and the steps in that test build on each
 * other, so their order matters.
 */
#include "ModelKit/Collaboration/Dot.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Comment;
using ModelKit::Dot;
using ModelKit::Identifier;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// These fragments are complete JSON objects, spliced unchanged into the dot texts below.
constexpr const char* color = R"({"r":255,"g":0,"b":0,"a":1})";
constexpr const char* comment = R"({"_id":"c1","note":"Hi","created":1,"updated":2})";

// The `comments` key is required but not included, so the result decodes only if the members
// supply it.
std::string dotWith(const std::string& members) {
    return std::string(R"({"_id":"d1","name":"Dot","x":1,"y":2,"color":)") + color + members + "}";
}

} // namespace

TEST(Dot, StatusIsLenient) {
    struct Case {
        const char* members;
        std::optional<Dot::Status> status;
    };
    // Each row carries an empty comment list to satisfy the required key, leaving status as the
    // one thing that varies. Unknown text, including a differing capital, and wrong types give an
    // unset status without an error.
    const Case cases[] = {
        {R"(,"comments":[],"status":"open")", Dot::Status::open},
        {R"(,"comments":[],"status":"resolved")", Dot::Status::resolved},
        {R"(,"comments":[],"status":"Open")", std::nullopt},
        {R"(,"comments":[],"status":1)", std::nullopt},
        {R"(,"comments":[],"status":null)", std::nullopt},
        {R"(,"comments":[])", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeText<std::shared_ptr<Dot>>(dotWith(c.members))->status, c.status) << c.members;
    }
}

TEST(Dot, RejectsMissingOrUnreadableKeys) {
    // An absent list and a null list are both refused and not treated as empty. In the third row
    // the comment lacks its update date, which fails the dot that contains it.
    const std::string inputs[] = {
        dotWith(""),
        dotWith(R"(,"comments":null)"),
        dotWith(R"(,"comments":[{"_id":"c1","note":"Hi","created":1}])"),
        std::string(R"({"_id":"d1","x":1,"y":2,"comments":[],"color":)") + color + "}",
        R"({"_id":"d1","name":"Dot","x":1,"y":2,"comments":[]})",
        std::string(R"({"name":"Dot","x":1,"y":2,"comments":[],"color":)") + color + "}",
    };
    for (const auto& input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Dot>>(input), DecodingError) << input;
    }
}

TEST(Dot, CommentsPointBackToTheirDot) {
    // The same comment text is used twice, so both elements have identifier `c1`; the expected
    // size of 2 shows that duplicates are kept.
    auto dot =
        decodeText<std::shared_ptr<Dot>>(dotWith(std::string(R"(,"comments":[)") + comment + "," + comment + "]"));
    ASSERT_EQ(dot->comments().size(), 2u);
    for (const auto& decoded : dot->comments()) {
        EXPECT_EQ(decoded->dot.lock(), dot);
    }

    // This shared pointer keeps the old comment alive after the list is replaced, so that its back
    // link can still be examined.
    auto previous = dot->comments().front();
    auto replacement = Comment::make(Identifier("c9"), "New", nullptr, platform::Date(), platform::Date());
    dot->setComments({replacement});
    EXPECT_EQ(replacement->dot.lock(), dot);
    // Taking a comment out of the list does not clear its link; it still leads to the dot it was
    // last placed in.
    EXPECT_EQ(previous->dot.lock(), dot);

    auto added = Comment::make(Identifier("c10"), "Added", nullptr, platform::Date(), platform::Date());
    // The callback changes the list directly, so the link has to be set after it returns for the
    // new comment to have one.
    dot->modifyComments([&](auto& comments) { comments.push_back(added); });
    EXPECT_EQ(added->dot.lock(), dot);

    auto made = Dot::make({.identifier = Identifier("d2"),
                           .status = Dot::Status::open,
                           .name = "Made",
                           .color = dot->color,
                           .comments = {previous}});
    // Constructing a dot with an existing comment moves the link from the former dot to the new
    // one.
    EXPECT_EQ(previous->dot.lock(), made);
}

TEST(Dot, WritesColourCommentsAndPositionOnly) {
    auto dot = decodeText<std::shared_ptr<Dot>>(
        dotWith(std::string(R"(,"status":"open","node":"n1","creator":{"_id":"u1"},"comments":[)") + comment + "]"));
    // Identifier, name, status and creator are read but not written, and the nested comment is
    // likewise reduced to its note.
    EXPECT_EQ(encodeToText(dot), R"({"color":{"r":255,"g":0,"b":0,"a":1},"comments":[{"note":"Hi"}],"x":1,"y":2,)"
                                 R"("node":"n1"})");
    // A local node identifier drops its key entirely, whereas an emptied comment list is still
    // written as `[]`.
    dot->nodeIdentifier = Identifier::local();
    dot->setComments({});
    EXPECT_EQ(encodeToText(dot), R"({"color":{"r":255,"g":0,"b":0,"a":1},"comments":[],"x":1,"y":2})");
}
