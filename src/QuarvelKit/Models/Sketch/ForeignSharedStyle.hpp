#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"

#include <string>
#include <string_view>

namespace QuarvelKit {

// A layer style that the document took over from a library. The local copy's identifier is the library's, while
// its matching-override identifier stays the copy's own, so a layer's reference can match either.
struct ForeignSharedStyle {
    std::string libraryIdentifier;
    SharedStyle sharedStyle;

    struct CodingKeys {
        static constexpr std::string_view libraryIdentifier = "libraryID", remoteStyleIdentifier = "remoteStyleID",
                                          sharedStyle = "localSharedStyle";
    };

    static ForeignSharedStyle decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
