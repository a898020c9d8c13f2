/*
 * Runs one export from start to finish, then undoes what signal cleanup still has on record, and
 * checks that the output is still there. Calling the cleanup directly stands in for a signal that
 * arrives after the run, so the test process never has to receive one.
 */
#include "QuarvelTool/Subcommands/Export.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using fixture::ExportCollection;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

TEST(Export, ACompletedExportKeepsItsWholeOutputFromASignalThatComesAfterwards) {
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    platform::fs::writeFile(folder / "App.sketch", "sketch");
    platform::fs::writeFile(folder / "parse_output.json", fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
    // The directives name the fake's executable as the sketchtool, so the export runs against the
    // fake control.
    fixture::artboardDirectives()
        .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable))
        .with("version", Plist::text("2025"))
        .write(folder / "directives.plist", fixture::PlistFormat::binary);
    quarveltool::Export command;
    command.filePath = (folder / "App.sketch").string();
    command.modelsFilePath = (folder / "parse_output.json").string();
    command.directivesPath = (folder / "directives.plist").string();
    command.outputDirectoryPath = (folder / "export" / "assets").string();
    command.densityScale = 2;
    command.platform = ModelKit::Barrel::Kind::iOS;
    // Comes before the run, so that the undo below concerns only what this run registers.
    platform::SignalCleanup::keepAll();

    testing::internal::CaptureStdout();
    command.run();
    auto line = testing::internal::GetCapturedStdout();
    // The undo takes the value that stopChanges returns, so this order is fixed. Both follow the
    // run, when a finished export should have nothing left to undo.
    auto stopped = platform::SignalCleanup::stopChanges();
    platform::SignalCleanup::undoAll(stopped);

    EXPECT_NE(line.find(R"("success":true)"), std::string::npos) << line;
    EXPECT_TRUE(fs::is_regular_file(folder / "export" / "assets" / "export_output.json"));
    EXPECT_TRUE(fs::is_regular_file(folder / "export" / "assets" / "S1@versionCollection.png"));
}

} // namespace
