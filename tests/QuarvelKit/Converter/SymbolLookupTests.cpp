/*
 * Resolving a symbol identifier to a master is tested here across a document's own masters, its
 * local copies of library masters and the libraries themselves. Each TestDocument writes a small
 * unpacked document and offers a Path to it and the Source loaded through that path. The tests
 * hand the main document's Source and a list of library Paths to QuarvelKit::symbol. They then
 * compare the layer identifier of the master found, since several masters share a symbol
 * identifier on purpose and only the layer identifier tells them apart.
 */
#include "QuarvelKit/Converter/SymbolLookup.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QuarvelKit::DocumentKind;
using QuarvelKit::FoundSymbol;
using QuarvelKit::Path;
using QuarvelKit::Source;
using QuarvelKitTests::layerJson;
using QuarvelKitTests::symbolMasterJson;
using QuarvelKitTests::UnpackedDocument;

namespace {

// Both masters are passed as finished JSON. The symbol identifier of the copy is what a lookup in
// the document matches; that of the original is what is then looked for in the library. With
// COPY-A under S-A and ORIGINAL-A under A-1, looking up S-A asks LIBA for A-1.
std::string foreignSymbol(const std::string& libraryIdentifier, const std::string& copy, const std::string& original) {
    return R"({"_class": "MSImmutableForeignSymbol", "libraryID": ")" + libraryIdentifier + R"(", "symbolMaster": )" +
           copy + R"(, "originalMaster": )" + original + "}";
}

// The comma is added only once the list has text, so {"a", "b"} gives "a,b" and no elements give
// "", which still makes a valid empty array between the brackets of the callers.
std::string joined(const std::vector<std::string>& elements) {
    std::string list;
    for (const auto& element : elements) {
        list += (list.empty() ? "" : ",") + element;
    }
    return list;
}

// An unpacked document with one page of the top-level layers and the foreign symbols given; without contents its
// loading fails.
class TestDocument {
public:
    struct Contents {
        std::vector<std::string> foreignSymbols;
        std::vector<std::string> pageLayers;
    };

    // The path is made before any file is written, so the document must not be read until this
    // constructor has finished.
    TestDocument(DocumentKind kind, std::optional<Contents> contents)
        : path_(Path::make(std::move(kind), files_.sketchFile(), files_.directory(), Path::Page::all())) {
        // Leaves the document unwritten, which is how a test gets a path whose loading fails.
        if (!contents) {
            return;
        }
        files_.writeDocument(R"({"_class": "document", "do_objectID": "DOC", "foreignSymbols": [)" +
                             joined(contents->foreignSymbols) + "]}");
        files_.writePage("P.json", R"({"_class": "page", "do_objectID": "P", "name": "Page", "layers": [)" +
                                       joined(contents->pageLayers) + "]}");
    }

    std::shared_ptr<const Path> path() const { return path_; }
    // std::get throws when the result holds anything but a source, so call this only on a document
    // that was given contents.
    std::shared_ptr<const Source> source() const {
        return std::get<std::shared_ptr<const Source>>(path_->sourceResult());
    }

private:
    // Must stay declared before path_: members are initialised in this order, and path_ is built
    // from the file locations in files_.
    UnpackedDocument files_;
    std::shared_ptr<const Path> path_;
};

// The document being converted: its own master OWN, and local copies of library masters, some of them also
// repeated or broken.
TestDocument::Contents mainContents() {
    // The order matters. COPY-A and COPY-B answer to the same S-A but name different libraries, so
    // the first one decides which library is asked. COPY-D comes before COPY-D2 so that a first
    // match with a broken original hides a sound one after it.
    return {{foreignSymbol("LIBA", symbolMasterJson("SHADOWED-COPY", "S-OWN"), symbolMasterJson("X", "A-OWN")),
             foreignSymbol("LIBA", symbolMasterJson("COPY-A", "S-A"), symbolMasterJson("ORIGINAL-A", "A-1")),
             foreignSymbol("LIBB", symbolMasterJson("COPY-B", "S-A"), symbolMasterJson("ORIGINAL-B", "B-1")),
             foreignSymbol("LIBA", layerJson("NOT-A-MASTER", "rectangle", R"(, "points": [])"),
                           symbolMasterJson("ORIGINAL-C", "S-C")),
             foreignSymbol("LIBA", symbolMasterJson("COPY-D", "S-D"), layerJson("UNKNOWN", "symbolInstance")),
             foreignSymbol("LIBA", symbolMasterJson("COPY-D2", "S-D"), symbolMasterJson("ORIGINAL-D", "A-1"))},
            {symbolMasterJson("OWN", "S-OWN"),
             layerJson("ARTBOARD", "artboard", R"(, "layers": [], "includeBackgroundColorInExport": false)")}};
}

std::string layerIdentifier(const std::optional<FoundSymbol>& found) {
    return found ? std::string(found->symbol->identifier.rawValue()) : "none";
}

// The empty third argument is the list of sources already searched, so each lookup made through
// here starts afresh.
std::optional<FoundSymbol> lookUp(const std::string& identifier, const TestDocument& document,
                                  const std::vector<std::shared_ptr<const Path>>& libraryPaths) {
    return QuarvelKit::symbol(identifier, document.source(), {}, libraryPaths);
}

} // namespace

TEST(SymbolLookup, WithoutLibrariesTheDocumentsMastersAndCopiesAnswer) {
    TestDocument document(DocumentKind::normal(), mainContents());
    const struct {
        std::string identifier;
        std::string found;
    } cases[] = {
        {"S-OWN", "OWN"},  // the document's own master before a foreign symbol with the same identifier
        {"S-A", "COPY-A"}, // the first foreign symbol's copy; the second one's library is never asked
        {"S-C", "none"},   // a foreign symbol whose copy is no master is passed over
        {"S-D", "none"},   // the first match has no master as its original: later ones are not tried
        {"A-1", "none"},   // a library's own identifier means nothing here
        {"MISSING", "none"},
    };
    for (const auto& testCase : cases) {
        auto found = lookUp(testCase.identifier, document, {});
        EXPECT_EQ(layerIdentifier(found), testCase.found) << testCase.identifier;
        if (found) {
            // Compares the pointers: the result must carry the very source that the lookup was
            // given, and the path must hand out the same one on each call.
            EXPECT_EQ(found->source, document.source());
        }
    }
}

// S-A matches COPY-A, whose original is A-1 in LIBA. The library holds a master under A-1, so
// A-MASTER is returned in place of the local copy.
TEST(SymbolLookup, AMasterTakenOverFromALibraryComesFromTheLibrary) {
    TestDocument document(DocumentKind::normal(), mainContents());
    TestDocument libraryA(DocumentKind::library("LIBA"),
                          TestDocument::Contents{{}, {symbolMasterJson("A-MASTER", "A-1")}});
    auto found = lookUp("S-A", document, {libraryA.path()});
    EXPECT_EQ(layerIdentifier(found), "A-MASTER");
    // Compares the sources by value, not by pointer.
    EXPECT_EQ(*found->source, *libraryA.source());
}

TEST(SymbolLookup, LibraryPathsAreTriedInOrderAndTheLocalCopyIsTheLastResort) {
    TestDocument document(DocumentKind::normal(), mainContents());
    TestDocument unreadable(DocumentKind::library("LIBA"), std::nullopt);
    TestDocument withoutMaster(DocumentKind::library("LIBA"), TestDocument::Contents{{}, {}});
    TestDocument first(DocumentKind::library("LIBA"), TestDocument::Contents{{}, {symbolMasterJson("FIRST", "A-1")}});
    TestDocument second(DocumentKind::library("LIBA"), TestDocument::Contents{{}, {symbolMasterJson("SECOND", "A-1")}});
    // This document and the normal one below do hold a master under A-1, but one has another
    // library identifier and the other is no library, so neither may answer for LIBA.
    TestDocument otherLibrary(DocumentKind::library("LIBX"),
                              TestDocument::Contents{{}, {symbolMasterJson("X", "A-1")}});
    TestDocument normal(DocumentKind::normal(), TestDocument::Contents{{}, {symbolMasterJson("NORMAL", "A-1")}});
    TestDocument libraryB(DocumentKind::library("LIBB"), TestDocument::Contents{{}, {symbolMasterJson("B", "B-1")}});

    // Paths that must be passed over stand before those that should answer, and the second case
    // reverses first and second, so the result follows the order of the list and not the contents
    // of the libraries.
    const struct {
        std::string name;
        std::vector<std::shared_ptr<const Path>> paths;
        std::string found;
    } cases[] = {
        {"a failed load and a library without the master are passed over",
         {otherLibrary.path(), normal.path(), unreadable.path(), withoutMaster.path(), first.path(), second.path()},
         "FIRST"},
        {"the first library that yields the master wins", {second.path(), first.path()}, "SECOND"},
        {"no library yields it",
         {unreadable.path(), withoutMaster.path(), normal.path(), otherLibrary.path()},
         "COPY-A"},
        {"the library of a later foreign symbol with the same copy is not asked", {libraryB.path()}, "COPY-A"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(layerIdentifier(lookUp("S-A", document, testCase.paths)), testCase.found) << testCase.name;
    }
}

TEST(SymbolLookup, ASourceAlreadySearchedIsNotSearchedAgain) {
    TestDocument document(DocumentKind::normal(), mainContents());
    auto source = document.source();
    // A separate load of the same document has to be recognised as already searched, so comparing
    // addresses would not be enough.
    auto sameDocumentLoadedAgain = Source::make(*document.path(), std::nullopt);
    EXPECT_FALSE(QuarvelKit::symbol("S-OWN", source, std::vector{sameDocumentLoadedAgain}, {}));

    // The counterpart: a different document in the list does not block the search, although the
    // fixture gives both the same document and page identifiers.
    TestDocument other(DocumentKind::normal(), TestDocument::Contents{{}, {}});
    auto found = QuarvelKit::symbol("S-OWN", source, std::vector{other.source()}, {});
    EXPECT_EQ(layerIdentifier(found), "OWN");
}

// S-X leads to A-X in LIBA, that leads to B-X in LIBB, and that would lead back to A-X in LIBA.
// Library A has been searched by then, so the search ends with the local copy in library B.
// Without that check it would go round for ever.
TEST(SymbolLookup, LibrariesReferringToEachOtherEndTheSearch) {
    TestDocument document(DocumentKind::normal(),
                          TestDocument::Contents{{foreignSymbol("LIBA", symbolMasterJson("COPY-IN-DOCUMENT", "S-X"),
                                                                symbolMasterJson("A-ORIGINAL", "A-X"))},
                                                 {}});
    TestDocument libraryA(
        DocumentKind::library("LIBA"),
        TestDocument::Contents{
            {foreignSymbol("LIBB", symbolMasterJson("COPY-IN-A", "A-X"), symbolMasterJson("B-ORIGINAL", "B-X"))}, {}});
    TestDocument libraryB(
        DocumentKind::library("LIBB"),
        TestDocument::Contents{
            {foreignSymbol("LIBA", symbolMasterJson("COPY-IN-B", "B-X"), symbolMasterJson("A-ORIGINAL", "A-X"))}, {}});
    auto found = lookUp("S-X", document, {libraryA.path(), libraryB.path()});
    EXPECT_EQ(layerIdentifier(found), "COPY-IN-B");
    // The source belongs to the document in which the copy was found, not to the one where the
    // search began.
    EXPECT_EQ(*found->source, *libraryB.source());
}
