#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include "QuarvelTool/DeflatedZip.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using quarveltool::DocumentArchiveExpansion;

using fixture::deflatedZeros;
using fixture::gibibyteOfDeflatedZeros;
using fixture::RawZip;
constexpr std::uint16_t stored = fixture::storedMethod;
constexpr std::uint16_t deflated = fixture::deflatedMethod;
constexpr std::uint16_t bzip2 = 12;

struct Case {
    const char* description;
    std::function<std::vector<RawZip::Member>()> members;
    bool isRefused;
};

TEST(DocumentArchiveExpansion, RefusesOnlyWhatExpandsFarBeyondAnyDocument) {
    const Case cases[] = {
        {"document file that expands from 1 MB to 1 GiB",
         [] { return std::vector<RawZip::Member>{{"document.json", deflated, 1u << 30, {}, gibibyteOfDeflatedZeros()}}; }, true},
        {"the same declaring a small size",
         [] { return std::vector<RawZip::Member>{{"document.json", deflated, 100, {}, gibibyteOfDeflatedZeros()}}; }, true},
        {"page file that expands to 1 GiB",
         [] {
             return std::vector<RawZip::Member>{{"document.json", stored, 2, {}, "{}"},
                                                {"pages/P.json", deflated, 1u << 30, {}, gibibyteOfDeflatedZeros()}};
         },
         true},
        {"page files sharing one compressed copy",
         [] {
             std::vector<RawZip::Member> members{{"pages/0.json", deflated, 64u << 20, {}, deflatedZeros(64)}};
             for (std::size_t index = 1; index < 12; ++index) {
                 members.push_back({"pages/" + std::to_string(index) + ".json", deflated, 64u << 20, 0, ""});
             }
             return members;
         },
         true},
        {"document file stored in a way that cannot be counted",
         [] { return std::vector<RawZip::Member>{{"document.json", bzip2, 2, {}, "{}"}}; }, true},
        {"document file that compresses well but stays within the generous size",
         [] { return std::vector<RawZip::Member>{{"document.json", deflated, 64u << 20, {}, deflatedZeros(64)}}; },
         false},
        {"member that is not unpacked",
         [] {
             return std::vector<RawZip::Member>{{"document.json", stored, 2, {}, "{}"},
                                                {"previews/preview.png", deflated, 1u << 30, {}, gibibyteOfDeflatedZeros()},
                                                {"pages/P.txt", deflated, 1u << 30, {}, gibibyteOfDeflatedZeros()}};
         },
         false},
    };
    fixture::TemporaryFolder folder;
    for (const auto& c : cases) {
        auto path = folder / "Document.sketch";
        RawZip(c.members()).write(path);
        try {
            DocumentArchiveExpansion::requireModestExpansion(path);
            EXPECT_FALSE(c.isRefused) << c.description;
        } catch (const quarveltool::RefusedDocumentError& error) {
            EXPECT_TRUE(c.isRefused) << c.description << ": " << error.message();
            EXPECT_NE(error.message().find(path.string()), std::string::npos) << c.description;
        }
    }
}

TEST(DocumentArchiveExpansion, LeavesFilesThatAreNoZipArchiveToUnzip) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    platform::fs::writeFile(path, "SQLite format 3");
    EXPECT_NO_THROW(DocumentArchiveExpansion::requireModestExpansion(path));
}

TEST(DocumentArchiveExpansion, UnpacksTheDocumentAndPageFilesOnly) {
    EXPECT_TRUE(DocumentArchiveExpansion::isUnpacked("document.json"));
    EXPECT_TRUE(DocumentArchiveExpansion::isUnpacked("pages/A.json"));
    EXPECT_FALSE(DocumentArchiveExpansion::isUnpacked("meta.json"));
    EXPECT_FALSE(DocumentArchiveExpansion::isUnpacked("pages/A.JSON"));
    EXPECT_FALSE(DocumentArchiveExpansion::isUnpacked("images/A.png"));
}

} // namespace
