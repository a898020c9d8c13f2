/*
 * Checks how Defaults turns a suite name and a preferences folder into readable values. Each test
 * builds its own temporary folder, writes property lists into it, and then opens a suite by name,
 * either with the folder passed in or with the folder found through the environment. The tests
 * draw a line between two outcomes: a refused name gives no suite, while an acceptable name whose
 * file has nothing usable gives a suite in which looked-up keys are null.
 */
#include "Platform/Defaults.hpp"

#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sys/stat.h>

using fixture::Plist;
using fixture::PlistFormat;
using fixture::ScopedEnvironment;
using platform::Defaults;

namespace {

// VersionSources is nested so that a test can go from object() down through member(), while Other
// is a plain number for a direct read.
const Plist suiteValues = Plist::dictionary({
    {"VersionSources", Plist::dictionary({{"V1", Plist::dictionary({{"Bookmark", Plist::data("book")}})}})},
    {"Other", Plist::integer(3)},
});

} // namespace

TEST(Defaults, ReadsTheSuiteFromItsPropertyListInEitherForm) {
    for (auto format : {PlistFormat::xml, PlistFormat::binary}) {
        fixture::TemporaryFolder preferences;
        suiteValues.write(preferences / "com.example.app.plist", format);
        auto suite = Defaults::suite("com.example.app", preferences.path());
        ASSERT_TRUE(suite) << fixture::formatName(format);
        auto sources = suite->object("VersionSources");
        ASSERT_NE(sources, nullptr);
        ASSERT_NE(sources->member("V1"), nullptr);
        EXPECT_EQ(suite->object("Other")->number(), 3);
        EXPECT_EQ(suite->object("Missing"), nullptr);
    }
}

TEST(Defaults, OpensASuiteWithoutUsableValuesAsEmpty) {
    fixture::TemporaryFolder preferences;
    std::ofstream(preferences / "garbled.plist") << "not a property list";
    Plist::array({Plist::text("a")}).write(preferences / "array.plist", PlistFormat::xml);
    std::filesystem::create_directory(preferences / "folder.plist");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((preferences / "pipe.plist").c_str(), 0600), 0);

    for (const char* name : {"never.written", "garbled", "array", "folder", "pipe"}) {
        auto suite = Defaults::suite(name, preferences.path());
        ASSERT_TRUE(suite) << name;
        EXPECT_EQ(suite->object("VersionSources"), nullptr) << name;
    }
}

TEST(Defaults, RefusesNamesThatCouldLeaveThePreferencesFolder) {
    fixture::TemporaryFolder root;
    auto preferences = root / "Preferences";
    std::filesystem::create_directories(preferences / "nested");
    // Each planted list lies where a refused name would lead: "" to ".plist", "." to "..plist",
    // ".." to "...plist".
    for (const char* planted : {"escape.plist", "Preferences/nested/inner.plist", "Preferences/.plist",
                                "Preferences/..plist", "Preferences/...plist"}) {
        suiteValues.write(root / planted, PlistFormat::xml);
    }

    // The length 21 counts 11 bytes of "com.example", the zero byte and 9 bytes of "../escape";
    // without it the string would end at the zero.
    const std::vector<std::string> names = {
        "", ".", "..", "../escape", "nested/inner", "/etc/hosts", std::string("com.example\0../escape", 21)};
    for (const auto& name : names) {
        EXPECT_FALSE(Defaults::suite(name, preferences)) << name;
    }
}

TEST(Defaults, FindsThePreferencesFolderInTheEnvironmentOrUnderHome) {
    ScopedEnvironment environment;
    environment.set("HOME", "/home/ada");
    environment.set(Defaults::preferencesDirectoryEnvironmentVariable, "/srv/preferences");
    EXPECT_EQ(Defaults::standardPreferencesDirectory(), std::filesystem::path("/srv/preferences"));

    // A relative folder is passed over as if the variable were unset, so HOME decides.
    environment.set(Defaults::preferencesDirectoryEnvironmentVariable, "relative/preferences");
    EXPECT_EQ(Defaults::standardPreferencesDirectory(), std::filesystem::path("/home/ada/Library/Preferences"));

    environment.set(Defaults::preferencesDirectoryEnvironmentVariable, std::nullopt);
    EXPECT_EQ(Defaults::standardPreferencesDirectory(), std::filesystem::path("/home/ada/Library/Preferences"));
}

TEST(Defaults, OpensTheSuiteInTheStandardFolder) {
    fixture::TemporaryFolder preferences;
    suiteValues.write(preferences / "com.example.app.plist", PlistFormat::binary);
    ScopedEnvironment environment;
    environment.set(Defaults::preferencesDirectoryEnvironmentVariable, preferences.path().string());
    auto suite = Defaults::suite("com.example.app");
    ASSERT_TRUE(suite);
    EXPECT_NE(suite->object("VersionSources"), nullptr);
}
