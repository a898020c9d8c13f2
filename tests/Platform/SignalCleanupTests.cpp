#include "Platform/SignalCleanup.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

namespace fs = std::filesystem;
using platform::SignalCleanup;

namespace {

class SignalCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvel-cleanup-XXXXXX";
        folder = mkdtemp(pattern);
        // The list is the process's own: what earlier tests listed is kept, not removed here.
        SignalCleanup::keepAll();
    }
    void TearDown() override { fs::remove_all(folder); }

    // What a signal ending the process removes.
    static void removeAsASignalWould() {
        auto stopped = SignalCleanup::stopChanges();
        SignalCleanup::removeAll(stopped);
    }

    void makeFile(const fs::path& path) {
        SignalCleanup::make([&path] {
            platform::fs::writeFile(path, "made");
            return path;
        });
    }

    // Every entry below the folder, by its path relative to it.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            names.insert(entry.path().lexically_relative(folder).string());
        }
        return names;
    }

    fs::path folder;
};

} // namespace

TEST_F(SignalCleanupTest, ASignalRemovesWhatTheCommandMadeAndNothingThatWasThere) {
    platform::fs::writeFile(folder / "earlier.txt", "earlier");
    fs::create_directories(folder / "existing");
    SignalCleanup::createDirectories(folder / "existing");
    SignalCleanup::createDirectories(folder / "new" / "deeper" / "work");
    makeFile(folder / "new" / "deeper" / "work" / "image.png");
    makeFile(folder / "existing" / "image.png");
    fs::create_symlink(folder / "earlier.txt", folder / "link");
    SignalCleanup::make([this] { return folder / "link"; });

    removeAsASignalWould();

    EXPECT_EQ(entries(), (std::set<std::string>{"earlier.txt", "existing"}));
    EXPECT_EQ(platform::fs::readFile(folder / "earlier.txt"), "earlier") << "a link goes, not what it names";
}

TEST_F(SignalCleanupTest, WhatTheCommandRemovedOrKeptIsNoLongerListed) {
    SignalCleanup::createDirectories(folder / "work");
    makeFile(folder / "work" / "part.png");
    makeFile(folder / "image.png");
    SignalCleanup::remove(folder / "work");
    EXPECT_EQ(entries(), std::set<std::string>{"image.png"});
    // Made again by someone else after the command removed it: no longer the command's to remove.
    fs::create_directories(folder / "work");

    SignalCleanup::keepAll([this] { platform::fs::writeFile(folder / "output.json", "complete"); });
    removeAsASignalWould();

    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "output.json", "work"}));
}

TEST_F(SignalCleanupTest, AFailedCreationListsNothingAndAFailedLastStepKeepsTheList) {
    auto failure = [] { return platform::FileError(platform::FileError::Code::writeFailed, "failed", "x"); };
    EXPECT_THROW(SignalCleanup::make([&failure]() -> fs::path { throw failure(); }), platform::FileError);
    makeFile(folder / "image.png");
    EXPECT_THROW(SignalCleanup::keepAll([&failure] { throw failure(); }), platform::FileError);

    removeAsASignalWould();

    EXPECT_TRUE(entries().empty());
}

TEST_F(SignalCleanupTest, ChangesWaitWhileASignalEndsTheProcess) {
    platform::fs::writeFile(folder / "earlier.png", "earlier");
    auto stopped = SignalCleanup::stopChanges();
    auto creation = std::async(std::launch::async, [this] { makeFile(folder / "image.png"); });
    auto removal = std::async(std::launch::async,
                              [this] { SignalCleanup::change([this] { fs::remove(folder / "earlier.png"); }); });
    auto keeping = std::async(std::launch::async, [this] {
        SignalCleanup::keepAll([this] { platform::fs::writeFile(folder / "output.json", "complete"); });
    });

    for (auto* change : {&creation, &removal, &keeping}) {
        EXPECT_EQ(change->wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    }
    EXPECT_EQ(entries(), std::set<std::string>{"earlier.png"});
    stopped.unlock();
    for (auto* change : {&creation, &removal, &keeping}) {
        change->get();
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "output.json"}));
}
