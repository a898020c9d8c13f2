#pragma once

// The environment of a dump run: the fake sketchtool, the tool's folders, a small document and the directives that
// name it, and the envelope the run prints, read back.

#include "cli/ToolRun.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/PropertyListFixture.hpp"

#include "QuarvelTool/Models/DocumentArchiveRule.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace dumptest {

using cli::runTool;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace fs = std::filesystem;

inline const std::string bundleName = "Brevon Tindrel.sketchplugin";
inline const std::string failurePrefix = "Dumping Sketch file failed with error ";
inline const std::string uuidPattern = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";

// The envelope's body as flat texts ("metadata.detachMethod"), and its records as "type: message".
struct Envelope {
    bool success = false;
    std::map<std::string, std::string> body;
    std::vector<std::string> logs;
};

inline void flatten(const platform::json::Decoder& decoder, const std::string& prefix,
                    std::map<std::string, std::string>& texts) {
    auto keys = decoder.container();
    for (auto key : keys.allKeys()) {
        auto value = keys.decoder(key);
        if (value.kind() == platform::json::ValueKind::object) {
            flatten(value, prefix + std::string(key) + ".", texts);
        } else {
            texts[prefix + std::string(key)] = value.decodeString();
        }
    }
}

inline Envelope readEnvelope(const cli::ToolRun& run) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'), 1) << run.standardOutput;
    Envelope envelope;
    platform::json::Reader reader;
    auto keys = reader.parse(run.standardOutput, {}).container();
    envelope.success = keys.decode<bool>("success");
    flatten(keys.decoder("body"), "", envelope.body);
    auto logs = keys.nestedUnkeyedContainer("logs");
    while (!logs.isAtEnd()) {
        auto log = logs.nestedContainer();
        EXPECT_EQ(log.decode<std::string>("detail"), "");
        envelope.logs.push_back(log.decode<std::string>("type") + ": " + log.decode<std::string>("message"));
    }
    return envelope;
}

// The files below the folder, relative to it, sorted.
inline std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The names in the folder, sorted.
inline std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline fixture::ZipArchive sketchDocument(const std::string& name) {
    return fixture::ZipArchive()
        .file("document.json", R"({"_class":"document","name":")" + name + R"("})")
        .file("pages/P1.json", R"({"_class":"page","do_objectID":"P1"})")
        .file("pages/P2.json", R"({"_class":"page","do_objectID":"P2"})")
        .file("meta.json", R"({"appVersion":"100"})")
        .file("user.json", "{}")
        .folder("previews/")
        .file("previews/preview.png", "png")
        .file("images/0123.png", "png");
}

inline const std::vector<std::string> unpackedMembers{"document.json", "pages/P1.json", "pages/P2.json"};

// Directives that have dump unpack the document for the Sketch version, through the fake sketchtool where it detaches.
inline Plist directivesFor(const fs::path& document, const std::string& version,
                           const std::string& kind = "artboards") {
    return Plist::dictionary({
        {"path", Plist::text(document.string())},
        {"sketchtoolPath", Plist::text(FakeSketchToolControl::executable)},
        {"version", Plist::text(version)},
        {"type", Plist::text(kind)},
        {"artboardIds", Plist::array({Plist::text("A1"), Plist::text("A2")})},
        {"containsArtboard", Plist::boolean(true)},
    });
}

inline std::string noArchiveMessage(const fs::path& document) {
    return "The document “" + document.string() +
           "” is not unpacked: it is no zip archive, which every Sketch document since version 43 is.";
}

inline std::string legacyDocumentMessage(const fs::path& document) {
    return "The document “" + document.string() +
           "” was saved by a Sketch version before 43, as an SQLite database rather than a zip archive. Open it in a "
           "newer Sketch and save it again.";
}

// One environment of its own per test: the fake sketchtool, the tool's folders and the documents.
class DumpCommand : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    // The tool's folders in the test's folder, for the test alone.
    fixture::ScopedEnvironment toolEnvironment;
    fs::path document = folder / "Design" / "App.sketch";
    fs::path temporaryCopy = folder / "Design" / "App copy.sketch";
    fs::path detachedDocument = folder / "detached.sketch";
    fs::path temporaryDirectory = folder / "dump";
    fs::path bundle = folder / "data" / "io.quarvel.quarvelTool" / bundleName;

    void SetUp() override {
        if (auto reason = cli::whyRenameFlagsCannotBeRefused()) {
            GTEST_SKIP() << *reason;
        }
        toolEnvironment.set("XDG_DATA_HOME", (folder / "data").string());
        toolEnvironment.set("TMPDIR", (folder / "tmp").string());
        fs::create_directories(document.parent_path());
        sketchDocument("original").write(document);
        sketchDocument("copy").write(temporaryCopy);
        sketchDocument("detached").write(detachedDocument);
        control.set("FAKE_SKETCHTOOL_DETACHED_DOCUMENT", detachedDocument.string());
    }

    void installPlugin() {
        fs::create_directories(bundle / "Contents" / "Sketch");
        platform::fs::writeFile(bundle / "Contents/Sketch/manifest.json", R"({"version":"1.0.0"})");
    }

    Plist directives(const std::string& version, const std::string& kind = "artboards") {
        return directivesFor(document, version, kind);
    }

    Envelope dump(const Plist& plist, const std::string& useSymbolInstanceNames = "false") {
        auto path = folder / "directives.plist";
        plist.write(path, fixture::PlistFormat::binary);
        return readEnvelope(runTool({"dump", temporaryDirectory.string(), path.string(), "--use-symbol-instance-names",
                                     useSymbolInstanceNames}));
    }

    void expectUnpacked(const Envelope& envelope, const std::string& documentName) {
        fs::path unzipPath = envelope.body.at("unzipPath");
        EXPECT_EQ(unzipPath.parent_path(), temporaryDirectory);
        EXPECT_TRUE(std::regex_match(unzipPath.filename().string(), std::regex(uuidPattern + "\\.unzip"))) << unzipPath;
        EXPECT_EQ(fs::status(unzipPath).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(filesBelow(unzipPath), unpackedMembers);
        EXPECT_EQ(platform::fs::readFile(unzipPath / "document.json"),
                  R"({"_class":"document","name":")" + documentName + R"("})");
    }

    std::string damagedArchiveRefusal() const {
        return "The document “" + document.string() +
               "” is not unpacked: its table of contents is damaged, or its document files are stored in an unknown "
               "way.";
    }

    // The start of the record that names the rule an archive breaks.
    static std::string ruleRecord(quarveltool::DocumentArchiveRule rule) {
        return "error: The archive breaks the rule “" + std::string(quarveltool::DocumentArchiveRules::name(rule)) +
               "”";
    }

    // A failed run: its envelope's kind and message, and its last record naming the failure.
    void expectFailure(const Envelope& envelope, const std::string& kind, const std::string& description) {
        EXPECT_FALSE(envelope.success);
        EXPECT_EQ(envelope.body, (std::map<std::string, std::string>{{"kind", kind}, {"description", description}}));
        ASSERT_FALSE(envelope.logs.empty());
        EXPECT_TRUE(envelope.logs.back().starts_with("error: " + failurePrefix)) << envelope.logs.back();
    }
};

} // namespace dumptest
