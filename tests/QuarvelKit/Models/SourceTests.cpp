/*
 * Builds small unpacked documents on disk, loads them, and checks what is read, what is left out
 * and which error comes back. The Source tests mostly go through load, which lets exceptions out
 * as they are: platform::FileError for files and DecodingError for JSON. The SourceResult tests
 * call sourceResult on a Path, which turns such failures into a QuarvelKit::Error value and keeps
 * its first outcome. In both groups the files have to be in place before loading, and the page
 * selection (none, listed identifiers or all) decides which page files are opened. The
 * SourceCorpus tests run the same path over real documents and are skipped when those are absent.
 */
#include "Platform/FileSystem.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <vector>

using QuarvelKit::DocumentKind;
using QuarvelKit::Path;
using QuarvelKit::Source;
using QuarvelKitTests::UnpackedDocument;
using testsupport::UnzippedDocument;

namespace {

// It names no pages, so tests that load pages with it show that they are found by the selection
// and the pages folder alone.
constexpr const char* minimalDocument = R"({"_class":"document","do_objectID":"DOC"})";

// The arguments are pasted in without escaping, so they must be plain text that is valid inside a
// JSON string. The identifier doubles as the name. The extra text lands just before the closing
// brace and must therefore start with a comma, or the layer is no longer valid JSON.
std::string layer(const std::string& identifier, const std::string& layerClass, const std::string& extra = "") {
    return R"({"_class":")" + layerClass + R"(","do_objectID":")" + identifier + R"(","name":")" + identifier +
           R"(","isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false,)"
           R"("frame":{"x":0,"y":0,"width":10,"height":10})" +
           extra + "}";
}

// A layer that carries a symbolID as well as its own identifier. The tests give the two different
// values, so that an index keyed by the wrong one would show.
std::string symbolMaster(const std::string& identifier, const std::string& symbolIdentifier) {
    return layer(identifier, "symbolMaster",
                 R"(,"symbolID":")" + symbolIdentifier + R"(","includeBackgroundColorInExport":false,"layers":[])");
}

// The layers are raw JSON texts and are not checked, which lets tests put in elements that do not
// decode. For example, page("P", {"7", "8"}) ends in "layers":[7,8]}, and the name becomes "Page
// P".
std::string page(const std::string& identifier, const std::vector<std::string>& layers = {}) {
    std::string list;
    for (const auto& each : layers) {
        // The comma goes in front of an element only once the list has text, so there is none
        // before the first or after the last.
        list += (list.empty() ? "" : ",") + each;
    }
    return R"({"_class":"page","do_objectID":")" + identifier + R"(","name":"Page )" + identifier +
           R"(","layers":[)" + list + "]}";
}

// Making a Path does not need the files to exist: a test makes one for an empty folder and sees
// the failure only when it asks for the result.
std::shared_ptr<Path> pathFor(const UnpackedDocument& document, std::optional<Path::Page> page,
                              DocumentKind kind = DocumentKind::normal()) {
    return Path::make(std::move(kind), document.sketchFile(), document.directory(), std::move(page));
}

// Makes a new Path for each call and bypasses sourceResult, so no outcome is carried over between
// calls and exceptions reach the test. The Path is a temporary, so the returned Source has to stay
// usable without the caller holding on to it.
std::shared_ptr<const Source> load(const UnpackedDocument& document, std::optional<Path::Page> page) {
    return Source::make(*pathFor(document, std::move(page)), std::nullopt);
}

// Keeps the order and the repeats of the loaded pages, which is what the callers compare.
std::vector<std::string> pageIdentifiers(const Source& source) {
    std::vector<std::string> identifiers;
    for (const auto& each : source.pages()) {
        identifiers.push_back(each.identifier);
    }
    return identifiers;
}

// An exception_ptr can't be looked into directly, so the error is thrown again and caught by type.
// The pointer must not be null. For another type of error the test is marked as failed and an
// empty path is returned, because ADD_FAILURE does not leave the function.
std::string filePathOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::FileError& fileError) {
        return fileError.path();
    } catch (...) {
        ADD_FAILURE() << "expected a file error";
    }
    return {};
}

} // namespace

TEST(Source, WithoutPageSelectionLoadsTheDocumentOnly) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // The page holds a symbol master, so loading it by mistake would show in the pages and in the
    // symbol index.
    document.writePage("P1.json", page("P1", {symbolMaster("M", "S")}));
    auto source = load(document, std::nullopt);
    EXPECT_EQ(source->document().identifier, "DOC");
    EXPECT_TRUE(source->pages().empty());
    EXPECT_TRUE(source->symbolsByIdentifier().empty());
    EXPECT_EQ(source->fileURL(), document.sketchFile());
    EXPECT_EQ(source->documentKind(), DocumentKind::normal());
}

TEST(Source, LoadsListedPagesInTheirOrderWithRepeats) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    for (const char* identifier : {"A", "B", "C"}) {
        document.writePage(std::string(identifier) + ".json", page(identifier));
    }
    // C comes before A and is listed twice, so sorting by name or dropping repeats would both
    // change the result.
    auto source = load(document, Path::Page::identifiers({"C", "A", "C"}));
    EXPECT_EQ(pageIdentifiers(*source), (std::vector<std::string>{"C", "A", "C"}));
    EXPECT_EQ(source->pages()[0].name, "Page C");
}

// What a document's output may take is measured by the JSON it was read from: the pages left out count for nothing.
TEST(Source, CountsTheBytesOfTheJsonItReads) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    document.writePage("A.json", page("A"));
    document.writePage("B.json", page("B", {symbolMaster("M", "S")}));
    // minimalDocument is 41 bytes long. Both page files are on disk here, yet the count stays at
    // 41 because no page is selected.
    EXPECT_EQ(load(document, std::nullopt)->jsonBytes(), std::string_view(minimalDocument).size());
    // A page listed twice counts twice, in line with its appearing twice among the pages.
    EXPECT_EQ(load(document, Path::Page::identifiers({"B", "B"}))->jsonBytes(),
              std::string_view(minimalDocument).size() + 2 * page("B", {symbolMaster("M", "S")}).size());
    EXPECT_EQ(load(document, Path::Page::all())->jsonBytes(),
              std::string_view(minimalDocument).size() + page("A").size() + page("B", {symbolMaster("M", "S")}).size());
}

TEST(Source, AllLoadsEveryJsonPageInNameOrderAndNothingElse) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // B is written before A, so the expected order can't come from the order in which the files
    // were made.
    document.writePage("B.json", page("B"));
    document.writePage("A.json", page("A"));
    // The match on the ending is exact: neither .JSON nor .json.bak counts as a page. Both files
    // hold text that does not parse, so opening either would end the load with an error.
    document.writePage("C.JSON", "not json");
    document.writePage("D.json.bak", "not json");
    EXPECT_EQ(pageIdentifiers(*load(document, Path::Page::all())), (std::vector<std::string>{"A", "B"}));
}

TEST(Source, AllWithoutAFolderOfPagesLoadsNoPages) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // Nothing has created the pages folder at this point. With all pages selected that means an
    // empty list, whereas a listed page that is missing is an error.
    EXPECT_TRUE(load(document, Path::Page::all())->pages().empty());
}

TEST(Source, AMissingListedPageFailsWithTheFileErrorOfThatPage) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    document.writePage("A.json", page("A"));
    try {
        // One missing page fails the whole load, even between two that can be read; no Source with
        // the remaining pages comes back.
        load(document, Path::Page::identifiers({"A", "Missing", "A"}));
        FAIL() << "expected a file error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.path(), (document.directory() / "pages" / "Missing.json").string());
        EXPECT_EQ(error.domain(), platform::FileError::errorDomain);
    }
}

TEST(Source, PagesNeedAnIdentifierAndLayersButNotAName) {
    struct Case {
        std::string json;
        bool loads;
        std::string name;
    };
    // A name that is absent, null or of the wrong type becomes an empty string. The identifier and
    // the layers are strict: a missing or null identifier fails, as do layers that are missing,
    // null or an object. So do a top-level array and text that is cut off.
    const Case cases[] = {
        {R"({"do_objectID":"P","layers":[]})", true, ""},
        {R"({"do_objectID":"P","name":null,"layers":[]})", true, ""},
        {R"({"do_objectID":"P","name":3,"layers":[]})", true, ""},
        {R"({"do_objectID":"P","name":"Home","layers":[]})", true, "Home"},
        {R"({"do_objectID":"P","name":"Home"})", false, ""},
        {R"({"do_objectID":"P","layers":null})", false, ""},
        {R"({"do_objectID":"P","layers":{}})", false, ""},
        {R"({"name":"Home","layers":[]})", false, ""},
        {R"({"do_objectID":null,"layers":[]})", false, ""},
        {R"([])", false, ""},
        {R"({"do_objectID":"P","layers":[)", false, ""},
    };
    for (const auto& c : cases) {
        UnpackedDocument document;
        document.writeDocument(minimalDocument);
        document.writePage("P.json", c.json);
        try {
            // Cases that should fail must leave this line by a DecodingError; if one loads, the
            // next check reports it. Another type of exception is not caught and fails the test.
            auto source = load(document, Path::Page::all());
            EXPECT_TRUE(c.loads) << c.json;
            ASSERT_EQ(source->pages().size(), 1u);
            EXPECT_EQ(source->pages()[0].name, c.name) << c.json;
        } catch (const platform::json::DecodingError&) {
            EXPECT_FALSE(c.loads) << c.json;
        }
    }
}

TEST(Source, LayersThatFailToDecodeAreLeftOutOfTheirPage) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // Four elements go in and two come out. The second lacks an identifier and the third is a bare
    // number, so both are dropped without failing the page, and the order of the others is kept.
    document.writePage("P.json", page("P", {layer("first", "rectangle"), R"({"_class":"rectangle"})", "7",
                                            layer("third", "unknownClass")}));
    auto source = load(document, Path::Page::all());
    ASSERT_EQ(source->pages()[0].layers.size(), 2u);
    EXPECT_EQ(source->pages()[0].layers[0]->identifier, "first");
    EXPECT_EQ(source->pages()[0].layers[1]->identifier, "third");
    // An unknown class is no decoding failure: the layer stays, with an empty kind.
    EXPECT_FALSE(source->pages()[0].layers[1]->kind.has_value());
}

// Each failing element of a lenient list once cost a walk of the page from its root, which made a page of many
// failing layers take minutes to load.
TEST(Source, PagesOfManyFailingLayersLoad) {
    constexpr std::size_t count = 40000;
    // The first element has no keys at all; the second has a class and an identifier but lacks the
    // name, frame and other keys that layer writes.
    const std::vector<std::string> failingLayers = {"{}", R"({"_class":"rectangle","do_objectID":"x"})"};
    for (const auto& failing : failingLayers) {
        UnpackedDocument document;
        document.writeDocument(minimalDocument);
        std::vector<std::string> layers(count, failing);
        // The one good layer comes last, so the decoder has to get past 40000 failures and still
        // be at the right element.
        layers.push_back(layer("last", "rectangle"));
        document.writePage("P.json", page("P", layers));
        auto source = load(document, Path::Page::all());
        ASSERT_EQ(source->pages()[0].layers.size(), 1u) << failing;
        EXPECT_EQ(source->pages()[0].layers[0]->identifier, "last");
    }
}

TEST(Source, IntegersBeyond64BitsAndAByteOrderMarkLoad) {
    UnpackedDocument document;
    // The three bytes in front of the opening brace are the UTF-8 byte order mark, which has to be
    // skipped before parsing.
    document.writeDocument("\xEF\xBB\xBF" + std::string(minimalDocument));
    // The number has 30 digits, while the largest unsigned 64-bit integer has 20. Since failing
    // layers are dropped silently, the check for one layer below is what proves that the number
    // did not cost the layer.
    document.writePage("P.json", page("P", {layer("first", "rectangle",
                                                  R"(,"userInfo":{"com.example.other":{"id":123456789012345678901234567890}})")}));
    auto source = load(document, Path::Page::all());
    EXPECT_EQ(source->document().identifier, "DOC");
    ASSERT_EQ(source->pages()[0].layers.size(), 1u);
    EXPECT_EQ(source->pages()[0].layers[0]->identifier, "first");
}

TEST(Source, RefusesFilesThatSymbolicLinksPlaceOutsideTheUnpackedDocument) {
    struct Case {
        const char* description;
        std::function<void(const UnpackedDocument&, const std::filesystem::path& outside)> arrange;
        std::string refusedFile;
    };
    // The path in the error is the one inside the document, not the target of the link. With a
    // linked folder, the refusal names the file reached through it, pages/O.json.
    const Case cases[] = {
        {"linked document",
         [](const auto& document, const auto& outside) {
             std::filesystem::create_symlink(outside / "document.json", document.directory() / "document.json");
         },
         "document.json"},
        {"linked page",
         [](const auto& document, const auto& outside) {
             document.writeDocument(minimalDocument);
             // Writing a real page first gives the link a pages folder to be placed in. The linked
             // folder case below writes no page, because the link itself has to take the name
             // "pages".
             document.writePage("A.json", page("A"));
             std::filesystem::create_symlink(outside / "pages" / "O.json", document.directory() / "pages" / "B.json");
         },
         "pages/B.json"},
        {"linked folder of pages",
         [](const auto& document, const auto& outside) {
             document.writeDocument(minimalDocument);
             std::filesystem::create_directory_symlink(outside / "pages", document.directory() / "pages");
         },
         "pages/O.json"},
    };
    for (const auto& c : cases) {
        UnpackedDocument document;
        UnpackedDocument outside;
        // The files outside are complete and valid, so a load that followed the link would
        // succeed. The failure can then only come from where the file lies.
        outside.writeDocument(minimalDocument);
        outside.writePage("O.json", page("O"));
        c.arrange(document, outside.directory());
        try {
            load(document, Path::Page::all());
            ADD_FAILURE() << c.description << " was read";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.path(), (document.directory() / c.refusedFile).string()) << c.description;
        }
    }
}

// A named pipe would keep the reader waiting for a writer for good; a folder cannot be read as a file.
TEST(Source, RefusesDocumentFilesThatAreNoRegularFiles) {
    struct Case {
        const char* description;
        std::function<void(const UnpackedDocument&)> arrange;
        std::string refusedFile;
    };
    // ASSERT_EQ leaves only this lambda, not the test, so a pipe that can't be made is reported
    // and the case still runs on.
    auto makePipe = [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; };
    const Case cases[] = {
        {"document that is a named pipe",
         [&](const auto& document) { makePipe(document.directory() / "document.json"); }, "document.json"},
        {"page that is a named pipe",
         [&](const auto& document) {
             document.writeDocument(minimalDocument);
             document.writePage("A.json", page("A"));
             makePipe(document.directory() / "pages" / "B.json");
         },
         "pages/B.json"},
        {"page that is a folder",
         [](const auto& document) {
             document.writeDocument(minimalDocument);
             document.writePage("A.json", page("A"));
             std::filesystem::create_directory(document.directory() / "pages" / "B.json");
         },
         "pages/B.json"},
    };
    for (const auto& c : cases) {
        UnpackedDocument document;
        c.arrange(document);
        try {
            // A is a good page listed ahead of B, so in the page cases the error must come from B.
            // In the first case the document itself is refused.
            load(document, Path::Page::identifiers({"A", "B"}));
            ADD_FAILURE() << c.description << " was read";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.path(), (document.directory() / c.refusedFile).string()) << c.description;
        }
    }
}

TEST(Source, ReadsSymbolicLinksThatStayInsideTheUnpackedDocument) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    document.writePage("A.json", page("A"));
    // A relative target is resolved from the folder of the link, so this points to pages/A.json.
    std::filesystem::create_symlink("A.json", document.directory() / "pages" / "B.json");
    // Both names are read, and both give "A", since a page's identifier comes from its JSON and
    // not from its file name.
    EXPECT_EQ(pageIdentifiers(*load(document, Path::Page::all())), (std::vector<std::string>{"A", "A"}));
}

TEST(Source, IndexesTopLevelSymbolMastersWithTheLastOneWinning) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // A master inside a group. It must stay out of the index, which covers only the layers
    // directly on a page.
    auto nested = layer("group", "group", R"(,"layers":[)" + symbolMaster("nestedMaster", "NESTED") + "]");
    document.writePage("A.json", page("A", {symbolMaster("first", "S"), symbolMaster("other", "T"), nested}));
    // Repeats the symbol identifier "S" on a page that loads later, because A.json sorts before
    // B.json. Of the four masters, "S" therefore leads to "second", "T" to "other", and NESTED is
    // absent, which leaves two entries.
    document.writePage("B.json", page("B", {layer("plain", "rectangle"), symbolMaster("second", "S")}));
    auto source = load(document, Path::Page::all());
    const auto& symbols = source->symbolsByIdentifier();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols.at("S")->identifier, "second");
    EXPECT_EQ(symbols.at("T")->identifier, "other");
    EXPECT_EQ(symbols.count("NESTED"), 0u);
    // A second call returns the same map object, not a newly built one.
    EXPECT_EQ(&source->symbolsByIdentifier(), &symbols);
    // The index shares the layer object with the page instead of copying it. The master is at
    // position 1 because "plain" comes before it.
    EXPECT_EQ(symbols.at("S").get(), source->pages()[1].layers[1].get());
}

TEST(Source, KeepsTheArtboardNamesItWasGiven) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    auto path = pathFor(document, std::nullopt);
    // The names are handed in by the caller; the document on disk holds no such artboard.
    auto source = Source::make(*path, Source::ArtboardNamesByIdentifier{{"A1", "Home"}});
    ASSERT_TRUE(source->artboardNamesByIdentifier());
    EXPECT_EQ(source->artboardNamesByIdentifier()->at("A1"), "Home");
    // No names stays distinct from an empty map of names.
    EXPECT_FALSE(Source::make(*path, std::nullopt)->artboardNamesByIdentifier());
}

TEST(Source, SourcesAreEqualByKindAndSketchFile) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    auto normal = load(document, std::nullopt);
    // Loaded with another page selection than the source above, and still equal to it: what was
    // loaded plays no part in the comparison.
    auto normalAgain = load(document, Path::Page::all());
    // Both libraries share one sketch file and differ only in the value given to their kind, which
    // is enough to make them unequal.
    auto libraryX = Source::make(*pathFor(document, std::nullopt, DocumentKind::library("X")), std::nullopt);
    auto libraryY = Source::make(*pathFor(document, std::nullopt, DocumentKind::library("Y")), std::nullopt);
    UnpackedDocument otherDocument;
    otherDocument.writeDocument(minimalDocument);
    EXPECT_EQ(*normal, *normalAgain);
    EXPECT_FALSE(*libraryX == *libraryY);
    EXPECT_FALSE(*normal == *libraryX);
    // The two documents have the same contents, so only the sketch file tells them apart.
    EXPECT_FALSE(*normal == *load(otherDocument, std::nullopt));
}

TEST(SourceResult, IsLoadedOnceAndShared) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    auto path = pathFor(document, Path::Page::all());
    // get_if returns a pointer into the result that the Path keeps, so path has to stay alive
    // while first is used.
    auto first = std::get_if<std::shared_ptr<const Source>>(&path->sourceResult());
    ASSERT_NE(first, nullptr);
    // A second read of the files would now fail to decode. Getting the same Source back shows that
    // the stored result is used.
    document.writeDocument("not json");
    auto second = std::get_if<std::shared_ptr<const Source>>(&path->sourceResult());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->get(), second->get());
}

TEST(SourceResult, AMissingDocumentIsAReadingFailureOfTheSketchFileAndIsNeverRetried) {
    UnpackedDocument document;
    // No document.json has been written yet, so the first call to sourceResult fails.
    auto path = pathFor(document, Path::Page::all());
    auto reading = std::get_if<QuarvelKit::Error>(&path->sourceResult());
    ASSERT_NE(reading, nullptr);
    auto failure = std::get_if<QuarvelKit::Error::Reading>(&reading->value);
    ASSERT_NE(failure, nullptr);
    // The error reports two places: its url is the sketch file the user knows, and the underlying
    // error names the unpacked file that could not be read.
    EXPECT_EQ(failure->url, document.sketchFile());
    EXPECT_EQ(filePathOf(failure->underlyingError), (document.directory() / "document.json").string());

    // The document could be loaded from here on, but the Path keeps its first failure. Trying
    // again takes a new Path.
    document.writeDocument(minimalDocument);
    auto again = std::get_if<QuarvelKit::Error>(&path->sourceResult());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(std::holds_alternative<QuarvelKit::Error::Reading>(again->value));
}

TEST(SourceResult, InvalidJsonIsADecodingFailure) {
    // In turn: broken JSON, valid JSON without the required layers, and an array in place of an
    // object. All three end as the same kind of error.
    const char* pages[] = {"{", R"({"do_objectID":"P"})", "[1, 2]"};
    for (const char* text : pages) {
        UnpackedDocument document;
        document.writeDocument(minimalDocument);
        document.writePage("P.json", text);
        // The result is copied because the Path is a temporary that may be gone after this
        // statement; a pointer into its result could then dangle.
        auto result = pathFor(document, Path::Page::all())->sourceResult();
        auto error = std::get_if<QuarvelKit::Error>(&result);
        ASSERT_NE(error, nullptr) << text;
        EXPECT_TRUE(std::holds_alternative<QuarvelKit::Error::Decoding>(error->value)) << text;
    }
    UnpackedDocument document;
    // The document's own JSON is cut off here, and with no page selected the error can't come from
    // a page.
    document.writeDocument(R"({"do_objectID":)");
    auto path = pathFor(document, std::nullopt);
    auto error = std::get_if<QuarvelKit::Error>(&path->sourceResult());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(std::holds_alternative<QuarvelKit::Error::Decoding>(error->value));
}

TEST(SourceResult, AnUnsafePageIdentifierIsAReadingFailure) {
    UnpackedDocument document;
    document.writeDocument(minimalDocument);
    // Seen from the pages folder, "../secret" leads to this file, which exists and would load as a
    // page. The failure below is therefore a refusal of the identifier and not a missing file.
    platform::fs::writeFile(document.directory() / "secret.json", R"({"do_objectID":"S","layers":[]})");
    auto path = pathFor(document, Path::Page::identifiers({"../secret"}));
    auto error = std::get_if<QuarvelKit::Error>(&path->sourceResult());
    ASSERT_NE(error, nullptr);
    auto failure = std::get_if<QuarvelKit::Error::Reading>(&error->value);
    ASSERT_NE(failure, nullptr);
    // The error keeps the identifier as it was given, with the dots not resolved.
    EXPECT_NE(filePathOf(failure->underlyingError).find("../secret"), std::string::npos);
}

TEST(SourceCorpus, EveryZipDocumentLoadsAndTheLegacyDocumentFailsCleanly) {
    auto documents = testsupport::corpusDocuments();
    if (documents.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    for (const auto& sketchFile : documents) {
        UnzippedDocument unzipped(sketchFile);
        auto path = Path::make(DocumentKind::normal(), sketchFile, unzipped.directory(), Path::Page::all());
        const auto& result = path->sourceResult();
        // Unpacking has to succeed for zip archives and for nothing else; the checks that follow
        // rely on that split.
        EXPECT_EQ(unzipped.isUnzipped(), testsupport::isZipArchive(sketchFile)) << sketchFile;
        if (!testsupport::isZipArchive(sketchFile)) {
            auto error = std::get_if<QuarvelKit::Error>(&result);
            ASSERT_NE(error, nullptr) << sketchFile;
            // For a file that is no zip archive, any kind of error is accepted; only a reading
            // failure carries a url to compare.
            if (auto reading = std::get_if<QuarvelKit::Error::Reading>(&error->value)) {
                EXPECT_EQ(reading->url, sketchFile);
            }
            continue;
        }
        auto source = std::get_if<std::shared_ptr<const Source>>(&result);
        ASSERT_NE(source, nullptr) << sketchFile;
        EXPECT_FALSE((*source)->document().identifier.empty()) << sketchFile;
        EXPECT_FALSE((*source)->pages().empty()) << sketchFile;
    }
}

TEST(SourceCorpus, ReadsEverySharedResourceOfRealDocuments) {
    // The numbers in the table are matched to these fields by position, so a reordered or added
    // field needs the same change in each row.
    struct Case {
        const char* name;
        std::size_t pages, topLevelLayers, symbols, swatches, styles, textStyles, foreignSymbols, foreignTextStyles,
            fontReferences;
    };
    // The first row, for example, expects 7 pages with 50 top-level layers between them, 11
    // symbols, 24 swatches and 10 styles, and zero for the rest.
    const Case cases[] = {
        {"OctoD_godot-gameplay-systems_icons", 7, 50, 11, 24, 10, 0, 0, 0, 0},
        {"priceline_design-system-sketch_PricelineOne", 2, 169, 153, 0, 0, 133, 147, 0, 0},
        {"sketch-hq_sketch-assistants_multi-library-text-style", 1, 2, 0, 0, 0, 0, 0, 2, 0},
        {"sketch-hq_sketch-assistants_colored-substrings", 1, 2, 0, 2, 0, 0, 0, 0, 0},
        {"sketch-hq_SketchAPI_reference-59-symbol-overrides", 1, 2, 1, 0, 0, 0, 0, 0, 0},
        {"shapehq_tartelet_host-machine-wallpapers", 1, 2, 0, 0, 0, 0, 0, 0, 12},
    };
    for (const auto& c : cases) {
        auto sketchFile = testsupport::corpusDocument(std::string(c.name) + ".sketch");
        if (sketchFile.empty()) {
            // Skipping returns from the whole test, so one absent document also leaves the later
            // rows unchecked.
            GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
        }
        UnzippedDocument unzipped(sketchFile);
        auto path = Path::make(DocumentKind::normal(), sketchFile, unzipped.directory(), Path::Page::all());
        auto source = Source::make(*path, std::nullopt);
        const auto& document = source->document();
        EXPECT_EQ(source->pages().size(), c.pages) << c.name;
        std::size_t topLevelLayers = 0;
        for (const auto& page : source->pages()) {
            // Counts the layers directly on the page; those nested in groups or artboards are not
            // added.
            topLevelLayers += page.layers.size();
        }
        EXPECT_EQ(topLevelLayers, c.topLevelLayers) << c.name;
        // This counts distinct symbol identifiers, so masters that share one count once.
        EXPECT_EQ(source->symbolsByIdentifier().size(), c.symbols) << c.name;
        EXPECT_EQ(document.swatches.size(), c.swatches) << c.name;
        EXPECT_EQ(document.styles.size(), c.styles) << c.name;
        EXPECT_EQ(document.textStyles.size(), c.textStyles) << c.name;
        EXPECT_EQ(document.foreignSymbols.size(), c.foreignSymbols) << c.name;
        EXPECT_EQ(document.foreignTextStyles.size(), c.foreignTextStyles) << c.name;
        EXPECT_EQ(document.fontReferences.size(), c.fontReferences) << c.name;
    }
}

TEST(SourceCorpus, LibraryTextStylesKeepBothIdentifiers) {
    auto sketchFile = testsupport::corpusDocument("sketch-hq_sketch-assistants_multi-library-text-style.sketch");
    if (sketchFile.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    UnzippedDocument unzipped(sketchFile);
    // No page is selected, since the shared text styles are read from the document's own JSON.
    auto source = Source::make(*Path::make(DocumentKind::normal(), sketchFile, unzipped.directory(), std::nullopt),
                               std::nullopt);
    const auto& foreignTextStyles = source->document().foreignTextStyles;
    ASSERT_EQ(foreignTextStyles.size(), 2u);
    // The library, the style and the override each have an identifier of their own, and all three
    // differ here, so mixing up two of them would fail a check.
    EXPECT_EQ(foreignTextStyles[0].libraryIdentifier, "1E0C890D-DBC6-47D6-8A47-63AA1F4CFF88");
    EXPECT_EQ(foreignTextStyles[0].sharedTextStyle.identifier, "07E19937-C338-4404-A329-82522DDA5B27");
    EXPECT_EQ(foreignTextStyles[0].sharedTextStyle.matchingOverrideIdentifier, "5FEE7BBB-4C22-4612-A627-38E0489DB7CB");
    EXPECT_EQ(foreignTextStyles[0].sharedTextStyle.name, "Green Rococo");
    // The table above expects no text styles of the document's own and two foreign ones, so both
    // styles counted here come from the library: the combined list has to include them.
    EXPECT_EQ(source->document().allTextStyles().size(), 2u);
}
