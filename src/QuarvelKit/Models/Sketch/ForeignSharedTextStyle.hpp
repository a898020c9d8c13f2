#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"

#include <string>
#include <string_view>

namespace QuarvelKit {

// A text style that the document took over from a library. The local copy's identifier is the library's, while its
// matching-override identifier stays the copy's own.
struct ForeignSharedTextStyle {
    std::string libraryIdentifier;
    SharedTextStyle sharedTextStyle;

    // Text styles keep their local copy under the same key as layer styles.
    struct CodingKeys {
        static constexpr std::string_view libraryIdentifier = "libraryID", remoteStyleIdentifier = "remoteStyleID",
                                          sharedTextStyle = "localSharedStyle";
    };

    static ForeignSharedTextStyle decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
