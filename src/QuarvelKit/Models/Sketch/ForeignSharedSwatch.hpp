#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"

#include <string>
#include <string_view>

namespace QuarvelKit {

// A swatch that the document took over from a library. The local copy's identifier is the library's, while its
// matching-override identifier stays the copy's own.
struct ForeignSharedSwatch {
    std::string libraryIdentifier;
    SharedSwatch sharedSwatch;

    struct CodingKeys {
        static constexpr std::string_view libraryIdentifier = "libraryID", remoteSwatchIdentifier = "remoteSwatchID",
                                          sharedSwatch = "localSwatch";
    };

    static ForeignSharedSwatch decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
