#pragma once

#include "QuarvelTool/Controllers/VersionSource.hpp"

#include "Platform/Json/Coding.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace quarveltool {

// Lists the version sources that another application keeps in its user defaults.
struct Source {
    static constexpr std::string_view commandName = "source";
    static constexpr std::string_view abstract = "Saved version source files.";
    static constexpr std::string_view failurePrefix = "Parsing version source dictionary failed with error ";

    struct OutputBody {
        struct CodingKeys {
            static constexpr std::string_view sourceFiles = "sourceFiles";
        };
        std::vector<VersionSource> sourceFiles;
        void encode(platform::json::Encoder& encoder) const;
    };

    std::string bundleIdentifier;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    // Problems with the stored sources are reported as records of a successful envelope.
    void run() const;
};

} // namespace quarveltool
