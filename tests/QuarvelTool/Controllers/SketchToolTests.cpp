/*
 * Runs SketchTool against a fake executable and checks the arguments it received, the files left
 * behind and the errors thrown. A test sets the fake's behaviour through the control, builds a
 * tool on its executable, calls the tool and then reads the recorded arguments and the output
 * folder. Exports render into one folder per suffix below output/sketchtool, and the finished
 * images are moved from there into the output folder. Undo records for a signal are held behind
 * the static functions of SignalCleanup, so they outlive a single export until keepAll drops them.
 * Several tests loop over cases and reset the folders themselves before each one.
 */
#include "QuarvelTool/Controllers/SketchTool.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "Support/RefusedStarts.hpp"

#include "Platform/Error.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <new>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;
using Formats = SketchTool::ExportRequest::Formats;
using testing::FakeSketchToolControl;
using Arguments = std::vector<std::string>;

// The set sorts the identifiers and drops duplicates, so {"L2", "L1"} reaches the tool as L1, L2
// whatever order a test writes.
std::set<ModelKit::Identifier> identifiers(std::initializer_list<const char*> texts) {
    std::set<ModelKit::Identifier> result;
    for (const char* text : texts) {
        result.insert(ModelKit::Identifier(text));
    }
    return result;
}

// The final false switches cropping off. The braces fill ExportRequest by position, so a change to
// the order of its fields has to be made here too.
SketchTool::ExportRequest pngRequest(std::set<ModelKit::Identifier> ids, double scale, std::string suffix,
                                     std::string path = "/d.sketch") {
    return {std::move(ids), scale, Formats::png, std::move(suffix), std::move(path), false};
}

// A file that cannot be opened reads as an empty string, so a missing image shows up as a failed
// comparison and not as an exception.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Lists folders as well as files, so a work folder left in the output makes a comparison fail. The
// iterator yields entries in no fixed order, hence the sort; it throws if the folder itself is
// missing.
std::vector<std::string> fileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SketchToolTests : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    ProcessManager manager{4};
    // Initialized from control, which therefore has to stay declared above it.
    fs::path output = control.folder() / "output";

    // Exports and, as the command does once its output is complete, keeps what the export made.
    void exportLayers(SketchTool& tool, const std::vector<SketchTool::ExportRequest>& requests,
                      const std::map<std::string, std::string>& map = {}, std::string_view version = "2025",
                      double jpgQuality = 0.8) {
        // If this throws, keepAll is not reached and whatever the export registered for undoing
        // stays registered.
        tool.exportLayers(requests, version, jpgQuality, output, map, logger);
        platform::SignalCleanup::keepAll();
    }

    Logger logger;
};

TEST_F(SketchToolTests, runPassesThePluginActionAndItsContextAndReturnsWhatWasPrinted) {
    // The blank and the line break around the JSON show that run returns the output untrimmed.
    control.set("FAKE_SKETCHTOOL_STANDARD_OUTPUT", " {\"logs\":[]}\n ");
    SketchTool tool(control.executable, "TAG", manager);
    struct Case {
        bool activating;
        Arguments arguments;
    };
    // The flag works in the negative: --without-activating is added when activating is false, and
    // nothing is added when it is true.
    for (const auto& expected : {Case{false, {"run", "/p", "a", "--context={}", "--without-activating"}},
                                 Case{true, {"run", "/p", "a", "--context={}"}}}) {
        SCOPED_TRACE(expected.activating);
        // Empties the records between the cases, so that the comparison below sees the one run of
        // this case.
        fs::remove_all(control.folder() / "records");
        fs::create_directories(control.folder() / "records");

        EXPECT_EQ(tool.run("a", "/p", expected.activating, "{}"), " {\"logs\":[]}\n ");
        EXPECT_EQ(control.recordedArguments(), std::vector<Arguments>{expected.arguments});
    }
}

TEST_F(SketchToolTests, runAndDetachThrowTheProcessFailureUnchanged) {
    control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "5");
    control.set("FAKE_SKETCHTOOL_STANDARD_ERROR", "boom");
    SketchTool tool(control.executable, "TAG", manager);

    // Wrapping both calls as functions lets run and detach go through the same checks: exit status
    // 5 has to come back as the code and "boom" as the error text.
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { tool.run("a", "/p", false, "{}"); },
                                                                  [&] { tool.detach("/a/b.sketch", "/t/X.sketch"); }}) {
        try {
            attempt();
            // Reached only when the call returned normally. The failure is not fatal, so the other
            // call is still tried.
            ADD_FAILURE() << "no failure";
        } catch (const ProcessManagerError& error) {
            EXPECT_EQ(error.code(), 5);
            EXPECT_EQ(error.standardErrorString(), "boom");
        }
    }
}

TEST_F(SketchToolTests, detachPassesTheDocumentAndTheOutputFile) {
    auto document = control.folder() / "b.sketch";
    std::ofstream(document) << "zip";
    auto detached = control.folder() / "X.sketch";
    SketchTool tool(control.executable, "TAG", manager);

    tool.detach(document, detached);

    EXPECT_EQ(control.recordedArguments(),
              (std::vector<Arguments>{{"detach", document.string(), "--output=" + detached.string()}}));
    // The fake copied the document to the path given by --output, so equal contents show that both
    // paths arrived in their right places.
    EXPECT_EQ(contents(detached), "zip");
}

TEST(SketchToolFormatsTests, describesItsMembersInAFixedOrder) {
    struct Case {
        Formats formats;
        std::string description;
    };
    // The names come out as png, jpg, svg, pdf however the value was combined: pdf | png still
    // reads "png,pdf". 15 has the four lowest bits set and gives all four names.
    for (const auto& expected :
         {Case{Formats(), ""}, Case{Formats::png, "png"}, Case{Formats::pdf | Formats::png, "png,pdf"},
          Case{Formats::pdf | Formats::svg | Formats::jpg, "jpg,svg,pdf"}, Case{Formats(15), "png,jpg,svg,pdf"}}) {
        EXPECT_EQ(expected.formats.description(), expected.description);
    }
    EXPECT_TRUE((Formats::png | Formats::jpg).contains(Formats::jpg));
    EXPECT_FALSE((Formats::png | Formats::jpg).contains(Formats::svg));
    EXPECT_EQ(((Formats::png | Formats::jpg) & Formats::jpg), Formats::jpg);
    EXPECT_TRUE(Formats().isEmpty());
}

TEST_F(SketchToolTests, exportPassesExactlyTheseArgumentsAndCropsOnlyFromSketch2025) {
    struct Case {
        std::string version;
        bool shouldCrop;
        bool cropped;
    };
    // Cropping needs both the request's flag and a version of at least 2025. "99.1" would sort
    // after "2025" as text but is smaller as a number, so this case fails if versions are compared
    // as strings. An empty version counts as too old.
    for (const auto& expected :
         {Case{"2025", true, true}, Case{"2025.1", true, true}, Case{"2026", true, true}, Case{"99.1", true, false},
          Case{"100", true, false}, Case{"", true, false}, Case{"2025", false, false}}) {
        SCOPED_TRACE(expected.version + (expected.shouldCrop ? " crop" : ""));
        // Images and records of the previous case would otherwise be counted with those of this
        // one.
        fs::remove_all(output);
        fs::remove_all(control.folder() / "records");
        fs::create_directories(control.folder() / "records");
        SketchTool tool(control.executable, "TAG", manager);
        // Two layers in two formats make four images from a single run. The identifiers are given
        // out of order to show that --items is sorted.
        SketchTool::ExportRequest request{identifiers({"L2", "L1"}), 2, Formats::png | Formats::jpg, "2x", "/d.sketch",
                                          expected.shouldCrop};

        exportLayers(tool, {request}, {}, expected.version);

        Arguments arguments{"export",
                            "layers",
                            "--items=L1,L2",
                            "--formats=png,jpg",
                            "--scales=2.0",
                            "--compression=0.8",
                            "--use-id-for-name=YES"};
        // The arguments are compared as an ordered list, so the option has to be added exactly
        // here, between --use-id-for-name and --output.
        if (expected.cropped) {
            arguments.push_back("--cropped=YES");
        }
        // Each suffix has its own folder below the work folder. The images in it get the suffix
        // added to their names on the way to the output folder.
        arguments.push_back("--output=" + (output / "sketchtool" / "2x").string());
        arguments.push_back("/d.sketch");
        EXPECT_EQ(control.recordedArguments(), std::vector<Arguments>{arguments});
        EXPECT_EQ(fileNames(output), (std::vector<std::string>{"L1@2x.jpg", "L1@2x.png", "L2@2x.jpg", "L2@2x.png"}));
        EXPECT_EQ(contents(output / "L1@2x.jpg"), "jpg image of L1 at 2.0");
    }
}

TEST_F(SketchToolTests, exportWritesScaleAndQualityWithOneToThreeFractionDigits) {
    SketchTool tool(control.executable, "TAG", manager);

    // One third has to be cut to three digits, 0.333, while the whole number 1 still needs one
    // digit, 1.0.
    exportLayers(tool, {pngRequest(identifiers({"L"}), 1.0 / 3.0, "third")}, {}, "2025", 1);

    auto arguments = control.recordedArguments().at(0);
    // Positions 4 and 5 follow from the fixed order export, layers, --items, --formats, --scales,
    // --compression.
    EXPECT_EQ(arguments.at(4), "--scales=0.333");
    EXPECT_EQ(arguments.at(5), "--compression=1.0");
}

TEST_F(SketchToolTests, exportNamesEachImageBySourceIdentifierAndSuffix) {
    struct Case {
        std::map<std::string, std::string> map;
        double scale;
        std::string suffix;
        std::string name;
    };
    for (const auto& expected : {Case{{{"S1", "E1"}}, 3, "3x", "S1@3x.png"}, Case{{}, 3, "3x", "E1@3x.png"},
                                 Case{{{"S1", "OTHER"}}, 1, "mdpi", "E1@mdpi.png"},
                                 Case{{{"A", "E1"}, {"B", "A"}}, 1.5, "hdpi", "B@hdpi.png"}}) {
        SCOPED_TRACE(expected.name);
        fs::remove_all(output);
        SketchTool tool(control.executable, "TAG", manager);

        exportLayers(tool, {pngRequest(identifiers({"E1"}), expected.scale, expected.suffix)}, expected.map);

        EXPECT_EQ(fileNames(output), std::vector<std::string>{expected.name});
    }
}

TEST_F(SketchToolTests, exportRunsItsRequestsInChunksOfFour) {
    // Holds every fake run open until it is released, so the test can count how many are started
    // together.
    control.holdRuns();
    // The fixture's manager is built with 4, the same number as the chunk size. With 16 here, the
    // chunks of four cannot be put down to the manager.
    ProcessManager wide(16);
    SketchTool tool(control.executable, "TAG", wide);
    std::vector<SketchTool::ExportRequest> requests;
    for (int index = 0; index < 9; ++index) {
        requests.push_back(pngRequest(identifiers({"L"}), 1, "s" + std::to_string(index)));
    }
    // The export blocks until its runs end, and they end only when this thread releases them, so
    // it needs a thread of its own.
    auto exported = std::async(std::launch::async, [&] { exportLayers(tool, requests); });

    int endedBefore = 0;
    // Nine requests split into 4, 4 and 1.
    for (int chunk : {4, 4, 1}) {
        SCOPED_TRACE(endedBefore);
        for (int run = 0; run < chunk; ++run) {
            auto start = control.awaitStart();
            // No run of the next chunk may start while one of the current chunk is alive. In the
            // last round, for example, eight runs have ended and at most one is live.
            EXPECT_LE(start.liveRuns, chunk);
            EXPECT_EQ(start.endedRuns, endedBefore);
        }
        control.release(chunk);
        endedBefore += chunk;
    }
    // Waits for the export and rethrows its exception, if any, before the folder is read.
    exported.get();

    EXPECT_EQ(control.recordedArguments().size(), 9u);
    // The suffixes s0 to s8 keep the names apart; with one shared suffix the images of layer L
    // would collide.
    EXPECT_EQ(fileNames(output).size(), 9u);
    EXPECT_FALSE(fs::exists(output / "sketchtool"));
}

TEST_F(SketchToolTests, aFailedRunOnlyLeavesItsImagesOut) {
    // The argument names the folder of the 2x request alone, so exactly one of the three runs
    // fails and the export still returns normally.
    control.set("FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT", "--output=" + (output / "sketchtool" / "2x").string());
    SketchTool tool(control.executable, "TAG", manager);

    exportLayers(tool, {pngRequest(identifiers({"A"}), 1, "1x"), pngRequest(identifiers({"B"}), 2, "2x"),
                        pngRequest(identifiers({"C"}), 3, "3x")});

    EXPECT_EQ(fileNames(output), (std::vector<std::string>{"A@1x.png", "C@3x.png"}));
}

// Its images left out, the export would be reported as complete. A run refused for want of memory or process slots
// fails it for want of memory, one refused for want of descriptors for want of open files.
TEST_F(SketchToolTests, aRunThatCannotBeStartedFailsTheExportAndLeavesTheEarlierImages) {
    struct Case {
        int refusal;
        bool isShortageOfOpenFiles;
    };
    for (const auto& c : {Case{EAGAIN, false}, Case{EMFILE, true}, Case{ENFILE, true}}) {
        SCOPED_TRACE(c.refusal);
        fs::remove_all(output);
        fs::create_directories(output);
        // The first request would replace this very file. Finding its old text afterwards shows
        // that no image is moved until every run has been started.
        std::ofstream(output / "A@1x.png") << "earlier";
        SketchTool tool(control.executable, "TAG", manager);
        fixture::RefusedSpawns refused(c.refusal, 2);

        try {
            exportLayers(tool, {pngRequest(identifiers({"A"}), 1, "1x"), pngRequest(identifiers({"B"}), 2, "2x"),
                                pngRequest(identifiers({"C"}), 3, "3x")});
            ADD_FAILURE() << "the export succeeded";
        } catch (const platform::OpenFileShortage&) {
            // Both handlers check the case's flag, so an error of the wrong kind fails the test
            // just as a missing error does.
            EXPECT_TRUE(c.isShortageOfOpenFiles);
        } catch (const std::bad_alloc&) {
            EXPECT_FALSE(c.isShortageOfOpenFiles);
        }

        if (c.isShortageOfOpenFiles) {
            // Tried again as each other run ends, until none is left running.
            EXPECT_GE(refused.refused(), 1);
        } else {
            // A shortage of memory or process slots is not retried, so exactly one start is
            // refused.
            EXPECT_EQ(refused.refused(), 1);
        }
        EXPECT_EQ(fileNames(output), std::vector<std::string>{"A@1x.png"});
        EXPECT_EQ(contents(output / "A@1x.png"), "earlier");
    }
}

TEST_F(SketchToolTests, exportWithoutAnyImageFailsAndRemovesTheWorkFolder) {
    SketchTool tool(control.executable, "TAG", manager);
    control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "1");
    // An empty list and a list whose only run fails have to end alike: in both, the work folder
    // holds no image when the runs are over.
    for (const auto& requests : {std::vector<SketchTool::ExportRequest>{},
                                 std::vector<SketchTool::ExportRequest>{pngRequest(identifiers({"A"}), 1, "1x")}}) {
        SCOPED_TRACE(requests.size());
        try {
            exportLayers(tool, requests);
            ADD_FAILURE() << "no failure";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.domain(), "io.quarvel.osx.errorDomain.fileManager");
            // The message names the work folder, where the images were looked for, and not the
            // output folder.
            EXPECT_EQ(error.message(), "No files in directory " + (output / "sketchtool").string());
        }
        EXPECT_FALSE(fs::exists(output / "sketchtool"));
    }
}

TEST_F(SketchToolTests, exportReplacesTheImagesOfAnEarlierRunAndTheWorkFolderItLeft) {
    fs::create_directories(output / "sketchtool" / "2x");
    std::ofstream(output / "sketchtool" / "2x" / "OLD@2x.png") << "left by a failed run";
    std::ofstream(output / "S1@2x.png") << "earlier";
    std::ofstream(output / "S1@2x.svg") << "earlier";
    std::ofstream(output / "S1@3x.png") << "earlier";
    std::ofstream(output / "S10@2x.png") << "earlier";
    SketchTool tool(control.executable, "TAG", manager);

    exportLayers(tool, {{identifiers({"E1"}), 2, Formats::png | Formats::svg, "2x", "/d.sketch", false}},
                 {{"S1", "E1"}});

    EXPECT_EQ(fileNames(output), (std::vector<std::string>{"S10@2x.png", "S1@2x.png", "S1@2x.svg", "S1@3x.png"}));
    // The name carries the source identifier S1, while the contents show that the layer rendered
    // was E1.
    EXPECT_EQ(contents(output / "S1@2x.png"), "png image of E1 at 2.0");
    EXPECT_EQ(contents(output / "S1@2x.svg"), "svg image of E1 at 2.0");
    EXPECT_EQ(contents(output / "S1@3x.png"), "earlier");
    EXPECT_EQ(contents(output / "S10@2x.png"), "earlier");
}

TEST_F(SketchToolTests, anImageThatFailsToRenderLeavesNoEarlierImageUnderItsName) {
    fs::create_directories(output);
    std::ofstream(output / "A@2x.png") << "earlier";
    control.set("FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT", "--output=" + (output / "sketchtool" / "2x").string());
    SketchTool tool(control.executable, "TAG", manager);

    exportLayers(tool, {pngRequest(identifiers({"A"}), 1, "1x"), pngRequest(identifiers({"A"}), 2, "2x")});

    EXPECT_EQ(fileNames(output), std::vector<std::string>{"A@1x.png"});
}

TEST_F(SketchToolTests, anExportThatFailsBeforeItMovesAnyImageLeavesTheEarlierImagesAsTheyWere) {
    fs::create_directories(output);
    std::ofstream(output / "A@1x.png") << "earlier";
    control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "1");
    SketchTool tool(control.executable, "TAG", manager);

    // Unlike a partial failure, an export without a single new image changes nothing, so the old
    // file keeps both its name and its contents.
    EXPECT_THROW(exportLayers(tool, {pngRequest(identifiers({"A"}), 1, "1x")}), platform::Error);

    EXPECT_EQ(fileNames(output), std::vector<std::string>{"A@1x.png"});
    EXPECT_EQ(contents(output / "A@1x.png"), "earlier");
}

TEST_F(SketchToolTests, aSignalBeforeTheCommandKeepsItsOutputPutsTheEarlierImagesBackAndRemovesTheRest) {
    // filesLeft maps the name of each file expected in the output to its contents. It is compared
    // only when the folder existed before the export, since otherwise the folder itself has to
    // disappear.
    struct Case {
        const char* name;
        bool outputExisted;
        bool isKept;
        std::map<std::string, std::string> filesLeft;
    };
    const Case cases[] = {
        {"into an existing folder", true, false, {{"A@2x.png", "earlier"}, {"OTHER@2x.png", "other"}}},
        {"into a new folder", false, false, {}},
        {"kept", true, true, {{"A@2x.png", "png image of A at 2.0"}, {"OTHER@2x.png", "other"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(output);
        // Drops what the previous case left registered, so that undoAll below reverts the changes
        // of this case alone.
        platform::SignalCleanup::keepAll();
        if (c.outputExisted) {
            fs::create_directories(output);
            std::ofstream(output / "A@2x.png") << "earlier";
            std::ofstream(output / "OTHER@2x.png") << "other";
        }
        SketchTool tool(control.executable, "TAG", manager);
        // Calls the tool directly because the fixture's exportLayers would end with keepAll and
        // leave nothing to undo.
        tool.exportLayers({pngRequest(identifiers({"A"}), 2, "2x")}, "2025", 0.8, output, {}, logger);
        if (c.isKept) {
            platform::SignalCleanup::keepAll();
        }

        {
            // undoAll takes the value returned by stopChanges, so changes have to be stopped
            // first. The block ends that value's life before the folder is examined.
            auto stopped = platform::SignalCleanup::stopChanges();
            platform::SignalCleanup::undoAll(stopped);
        }

        EXPECT_EQ(fs::exists(output), c.outputExisted);
        if (c.outputExisted) {
            std::map<std::string, std::string> filesLeft;
            for (const auto& name : fileNames(output)) {
                filesLeft.emplace(name, contents(output / name));
            }
            EXPECT_EQ(filesLeft, c.filesLeft);
        }
    }
}

TEST_F(SketchToolTests, twoImagesOfOneRunUnderOneNameFailTheExportAndLeaveTheFolderAsItWas) {
    fs::create_directories(output);
    std::ofstream(output / "OTHER@2x.png") << "other";
    std::ofstream(output / "A@2x.png") << "earlier A";
    std::ofstream(output / "S1@2x.png") << "earlier S1";
    SketchTool tool(control.executable, "TAG", manager);

    EXPECT_THROW(exportLayers(tool, {pngRequest(identifiers({"A", "E1", "S1"}), 2, "2x")}, {{"S1", "E1"}}),
                 platform::FileError);

    EXPECT_EQ(fileNames(output), (std::vector<std::string>{"A@2x.png", "OTHER@2x.png", "S1@2x.png"}));
    EXPECT_EQ(contents(output / "A@2x.png"), "earlier A");
    EXPECT_EQ(contents(output / "S1@2x.png"), "earlier S1");
}

TEST_F(SketchToolTests, movesOnlyRegularImageFilesOfARequestedScaleAndWarnsAboutEverythingElseLeft) {
    fs::create_directories(control.folder() / "secret");
    std::ofstream(control.folder() / "secret" / "passwd") << "secret";
    // Besides A's image the fake leaves a link, a name with no identifier before the @, a nested
    // folder, a folder named like an image and a hidden file. None of them may reach the output.
    control.set("FAKE_SKETCHTOOL_LEFTOVERS", "LINK@2x.png->" + (control.folder() / "secret" / "passwd").string() +
                                                 ";@2x.png;sub/deeper/A@2x.png;FOLDER@2x.png/;.hidden");
    SketchTool tool(control.executable, "TAG", manager);

    exportLayers(tool, {pngRequest(identifiers({"A"}), 2, "2x")});

    EXPECT_EQ(fileNames(output), std::vector<std::string>{"A@2x.png"});
    EXPECT_EQ(contents(output / "A@2x.png"), "png image of A at 2.0");
    // The link must be neither followed nor moved; its target keeps its place and its contents.
    EXPECT_EQ(contents(control.folder() / "secret" / "passwd"), "secret");
    std::vector<std::string> warnings;
    for (const auto& log : logger.logs) {
        EXPECT_EQ(log.kind, Log::Kind::warning);
        warnings.push_back(log.message);
    }
    // One warning for each entry directly inside 2x, in sorted order. The nested file is covered
    // by the single warning for its top folder, sub.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Ignoring \u201C2x/.hidden\u201D left by sketchtool",
                                                  "Ignoring \u201C2x/@2x.png\u201D left by sketchtool",
                                                  "Ignoring \u201C2x/FOLDER@2x.png\u201D left by sketchtool",
                                                  "Ignoring \u201C2x/LINK@2x.png\u201D left by sketchtool",
                                                  "Ignoring \u201C2x/sub\u201D left by sketchtool"}));
    EXPECT_FALSE(fs::exists(output / "sketchtool"));
}

TEST_F(SketchToolTests, namesThatWouldLeaveTheOutputFolderOrAddItemsFailBeforeAnyRun) {
    struct Case {
        std::string identifier;
        std::string suffix;
    };
    // Identifiers are joined with commas for --items, so "a,b" would ask for two layers. Slashes,
    // "." and ".." could lead to another folder, and an empty part gives no usable name. The
    // explicit length 3 keeps the zero byte, at which a plain literal would end.
    for (const auto& invalid :
         {Case{"a/b", "2x"}, Case{"a,b", "2x"}, Case{"..", "2x"}, Case{".", "2x"}, Case{"", "2x"},
          Case{std::string("a\0b", 3), "2x"}, Case{"A", "../2x"}, Case{"A", ".."}, Case{"A", "x/y"}, Case{"A", ""}}) {
        SCOPED_TRACE(invalid.identifier + " in " + invalid.suffix);
        SketchTool tool(control.executable, "TAG", manager);
        // The valid request comes first: with no run recorded, the names of all requests must have
        // been checked before the first run was started.
        EXPECT_THROW(exportLayers(tool, {pngRequest(identifiers({"OK"}), 1, "1x"),
                                         pngRequest({ModelKit::Identifier(invalid.identifier)}, 2, invalid.suffix)}),
                     SketchTool::InvalidNameError);
    }
    EXPECT_TRUE(control.recordedArguments().empty());
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(SketchToolTests, aSourceIdentifierThatWouldLeaveTheOutputFolderFailsBeforeAnyRun) {
    fs::create_directories(control.folder() / "escaped@2x.png");
    SketchTool tool(control.executable, "TAG", manager);

    EXPECT_THROW(exportLayers(tool, {pngRequest(identifiers({"E1"}), 2, "2x")}, {{"../escaped", "E1"}}),
                 SketchTool::InvalidNameError);

    EXPECT_TRUE(control.recordedArguments().empty());
    EXPECT_TRUE(fs::exists(control.folder() / "escaped@2x.png"));
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(SketchToolTests, releasingTheToolInterruptsTheChildrenOfItsTagOnly) {
    control.holdRuns();
    // Held by a pointer so that the test decides when the tool is destroyed.
    auto tool = std::make_unique<SketchTool>(control.executable, "TOOL-TAG", manager);
    auto launch = [&](std::optional<std::string> tag) {
        // The promise is shared because the completion callback runs after this lambda has
        // returned, and a promise itself cannot be copied into it.
        auto outcome = std::make_shared<std::promise<void>>();
        manager.launchProcess(control.executable, {"run", "/p", "a", "--context={}"},
                              platform::QualityOfService::userInitiated, platform::Operation::QueuePriority::normal,
                              std::move(tag), [outcome](auto, std::exception_ptr error) {
                                  if (error) {
                                      outcome->set_exception(error);
                                  } else {
                                      outcome->set_value();
                                  }
                              });
        return outcome->get_future();
    };
    auto ofTool = launch(tool->processTag());
    auto other = launch("OTHER-TAG");
    // One wait for each child. Both have to be running before the tool goes, or the test would not
    // show that a live child with another tag is spared.
    control.awaitStart();
    control.awaitStart();

    tool.reset();

    try {
        ofTool.get();
        ADD_FAILURE() << "not interrupted";
    } catch (const ProcessManagerError &interrupted) {
        EXPECT_EQ(interrupted.code(), 2);
    }
    // The other child is still held open; without the release, the get below would wait forever.
    control.release();
    EXPECT_NO_THROW(other.get());
}

} // namespace
} // namespace quarveltool
