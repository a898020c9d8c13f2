/*
 * Checks which page files a Path yields for each kind of selection, and how document kinds
 * compare. An UnpackedDocument supplies the folder, pathFor builds a Path over it, and
 * directoryPageURLs turns the selection into file paths. Listed identifiers are only formatted
 * into paths, while the selection of all pages reads the folder.
 */
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuarvelKit::DocumentKind;
using QuarvelKit::Path;
using QuarvelKitTests::UnpackedDocument;

namespace {

// A page of nullopt means that no selection was made, which is distinct from a selection with an
// empty list.
std::shared_ptr<Path> pathFor(const UnpackedDocument& document, std::optional<Path::Page> page) {
    return Path::make(DocumentKind::normal(), document.sketchFile(), document.directory(), std::move(page));
}

std::vector<std::string> fileNames(const std::vector<std::filesystem::path>& urls) {
    std::vector<std::string> names;
    for (const auto& url : urls) {
        names.push_back(url.filename().string());
    }
    return names;
}

} // namespace

TEST(Path, FormatsPagePathsForIdentifiersAndTheDumpWildcard) {
    EXPECT_EQ(Path::pagePathComponent("A"), "pages/A.json");
    EXPECT_EQ(Path::pagePathComponent("*"), "pages/*.json");
    EXPECT_EQ(Path::documentPathComponent, "document.json");
    EXPECT_EQ(Path::pagesPathComponent, "pages");
}

// No page is written here, so the paths come from the identifiers alone and a missing file is not
// noticed at this stage.
TEST(Path, ListedIdentifiersGivePagePathsInTheirOrderWithRepeatsKept) {
    UnpackedDocument document;
    auto path = pathFor(document, Path::Page::identifiers({"B", "A", "B"}));
    auto pages = document.directory() / "pages";
    EXPECT_EQ(path->directoryPageURLs(),
              (std::vector<std::filesystem::path>{pages / "B.json", pages / "A.json", pages / "B.json"}));
}

TEST(Path, NoSelectionOrAnEmptyListGivesNoPages) {
    UnpackedDocument document;
    // With a page on disk, an empty result shows that the selection was respected and not that the
    // folder had nothing to offer.
    document.writePage("a.json", "{}");
    EXPECT_TRUE(pathFor(document, std::nullopt)->directoryPageURLs().empty());
    EXPECT_TRUE(pathFor(document, Path::Page::identifiers({}))->directoryPageURLs().empty());
}

TEST(Path, AllKeepsExactlyTheJsonFilesInNameOrder) {
    UnpackedDocument document;
    // The names are written out of order to show the sorting. The extension must match exactly:
    // b.JSON differs in case, d.json.bak ends in another extension, and json has none.
    for (const char* name : {"z.json", "b.JSON", "c.txt", "a.json", "d.json.bak", "m.json", "json"}) {
        document.writePage(name, "{}");
    }
    auto urls = pathFor(document, Path::Page::all())->directoryPageURLs();
    EXPECT_EQ(fileNames(urls), (std::vector<std::string>{"a.json", "m.json", "z.json"}));
    // Calling front() on an empty vector is undefined, so the test has to stop here in that case.
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.front(), document.directory() / "pages" / "a.json");
}

TEST(Path, AllWithoutAFolderOfPagesGivesNoPages) {
    UnpackedDocument document;
    EXPECT_TRUE(pathFor(document, Path::Page::all())->directoryPageURLs().empty());
}

TEST(Path, IdentifiersThatWouldLeaveTheFolderOfPagesAreRefusedWithAFileError) {
    UnpackedDocument document;
    // The explicit length keeps the zero byte; built from the pointer alone, the string would end
    // after the a.
    const std::string identifiers[] = {"../document", "a/b", "/etc/passwd", ".", "..", std::string("a\0b", 3)};
    for (const auto& identifier : identifiers) {
        // The good identifier comes first to show that one bad entry refuses the whole list.
        // Building the path must still succeed, since it happens outside the try block; the error
        // comes from directoryPageURLs.
        auto path = pathFor(document, Path::Page::identifiers({"fine", identifier}));
        try {
            path->directoryPageURLs();
            ADD_FAILURE() << "accepted " << identifier;
        } catch (const platform::FileError& error) {
            EXPECT_NE(error.message().find("“" + identifier + "”"), std::string::npos) << error.message();
            EXPECT_NE(error.path().find(identifier), std::string::npos) << error.path();
        }
    }
}

// Identifiers compare with case, so X and x are different libraries. A normal document has a null
// identifier pointer, which callers must check before reading it.
TEST(DocumentKind, LibrariesAreEqualByIdentifierAndNeverEqualToTheNormalDocument) {
    EXPECT_EQ(DocumentKind::normal(), DocumentKind::normal());
    EXPECT_EQ(DocumentKind::library("X"), DocumentKind::library("X"));
    EXPECT_NE(DocumentKind::library("X"), DocumentKind::library("Y"));
    EXPECT_NE(DocumentKind::library("X"), DocumentKind::library("x"));
    EXPECT_NE(DocumentKind::library(""), DocumentKind::normal());
    EXPECT_EQ(DocumentKind::normal().libraryIdentifier(), nullptr);
    ASSERT_NE(DocumentKind::library("X").libraryIdentifier(), nullptr);
    EXPECT_EQ(*DocumentKind::library("X").libraryIdentifier(), "X");
}
