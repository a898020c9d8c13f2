#pragma once

#include "Platform/Json/Coding.hpp"

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Prints a directives file back as JSON, whole or only its kind, so that the caller sees how the tool read it.
struct Directives {
    static constexpr std::string_view commandName = "directives";
    static constexpr std::string_view abstract = "Parse Sketch directive file.";
    static constexpr std::string_view failurePrefix = "Parsing Sketch directives file failed with error ";

    // The body printed with --type.
    struct KindOutputBody {
        struct CodingKeys {
            static constexpr std::string_view kind = "type";
        };
        std::string kind;
        void encode(platform::json::Encoder& encoder) const;
    };

    std::string directivesPath;
    bool isOnlyKind = false;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool
