#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// A symbol master that the document took over from a library: the local copy and the library's original.
struct ForeignSymbol {
    std::string libraryIdentifier;
    std::optional<std::string> sourceLibraryName;
    std::shared_ptr<const Layer> symbol;
    // Only its identity is used, so it is read without its sublayers.
    std::shared_ptr<const Layer> originalSymbol;

    struct CodingKeys {
        static constexpr std::string_view libraryIdentifier = "libraryID", symbol = "symbolMaster",
                                          originalSymbol = "originalMaster", sourceLibraryName = "sourceLibraryName";
    };

    static ForeignSymbol decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
