/*
 * Builds the two kinds of load failure, moving the given path and exception into the matching
 * variant alternative.
 */
#include "QuarvelKit/Models/Error.hpp"

namespace QuarvelKit {

Error Error::reading(std::filesystem::path url, std::exception_ptr underlyingError) {
    return {Reading{std::move(url), std::move(underlyingError)}};
}

Error Error::decoding(platform::json::DecodingError underlyingError) { return {Decoding{std::move(underlyingError)}}; }

} // namespace QuarvelKit
