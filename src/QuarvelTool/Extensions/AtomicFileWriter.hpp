#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace quarveltool {

// Writes a file so that readers see either what was there before or the complete new file, never a part of it: the
// bytes go to a hidden file beside it, which takes the file's name only when it is committed. The writer holds a lock
// on its hidden file while it lives, so a hidden file that nobody holds was left behind by a run that was killed.
class AtomicFileWriter {
public:
    // Removes the hidden files that killed writers of the same path left behind, then starts its own. Failures here
    // and below are FileErrors naming the path.
    explicit AtomicFileWriter(std::filesystem::path path);
    // The hidden file of a writer that was not committed is removed; what was at the path stays.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // A writer of the command's output, whose hidden file a signal ending the process removes (platform::SignalCleanup)
    // until `commitAsLastStep`.
    static std::unique_ptr<AtomicFileWriter> makeForCommandOutput(std::filesystem::path path);

    // The hidden file the bytes go to until the commit.
    const std::filesystem::path& temporaryPath() const { return temporaryPath_; }

    void write(std::string_view contents);
    // Replaces whatever is at the path by the written file.
    void commit();
    // Commits as the step that completes the command: from then on a signal removes nothing the command made.
    void commitAsLastStep();

private:
    void createTemporaryFile();
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    std::filesystem::path temporaryPath_;
    int descriptor_ = -1;
    bool isCommitted_ = false;
};

} // namespace quarveltool
