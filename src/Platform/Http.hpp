#pragma once

#include "Platform/Error.hpp"
#include "Platform/Url.hpp"

#include <chrono>
#include <filesystem>
#include <string>

namespace platform {

// Plain HTTP GET requests, as the platform's URL loading makes them: redirects followed, the proxy settings of the
// environment honoured, and a timeout that bounds each wait for data rather than the whole transfer, so that a
// large download on a slow line is not cut off while bytes still arrive. Only http and https are spoken.
class Http {
public:
    struct Response {
        long statusCode = 0;
        std::string body;
    };

    // The request never got an answer: no connection, an unknown host, a timeout, a broken transfer.
    class TransportError : public Error {
    public:
        static constexpr const char* errorDomain = "NSURLErrorDomain";
        static constexpr const char* failingURLKey = "NSErrorFailingURLStringKey";

        TransportError(const Url& url, long long code, const std::string& reason);
    };

    // The server answered, but with a status outside 200 to 299.
    class StatusError : public Error {
    public:
        static constexpr const char* errorDomain = "platform.Http.StatusError";

        StatusError(const Url& url, long statusCode);
    };

    static bool isSuccessful(long statusCode) { return statusCode >= 200 && statusCode <= 299; }

    // Reads the whole body into memory, whatever the status.
    static Response get(const Url& url, std::chrono::seconds timeout);

    // Streams the body into a new file created only for the owner; an existing file is never reused. Returns the
    // status. On a transport failure the partial file is removed and TransportError is thrown; a file that cannot
    // be created or written fails with a FileError naming it.
    static long download(const Url& url, const std::filesystem::path& file, std::chrono::seconds timeout);
};

} // namespace platform
