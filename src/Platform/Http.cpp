#include "Platform/Http.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* spokenProtocols = "http,https";
constexpr long maximumRedirects = 16;

constexpr const char* curlLibraryName = "libcurl.so.4";
// The loader's reports of a library it could not load for want of memory: one it found but could not map into the
// address space (a library maps in wherever there is room), or memory its own records could not get. The tool sets no
// locale, so the texts are never translated.
constexpr std::array<std::string_view, 2> memoryShortageReports{"failed to map segment from shared object",
                                                                "Cannot allocate memory"};
// Its report of a library it could not open for want of descriptors, the process's (EMFILE) or the system's (ENFILE).
constexpr std::array<std::string_view, 1> openFileShortageReports{"Too many open files"};

template <std::size_t count>
bool reportsAny(const char* loadFailure, const std::array<std::string_view, count>& reports) {
    if (loadFailure == nullptr) {
        return false;
    }
    std::string_view text(loadFailure);
    return std::any_of(reports.begin(), reports.end(),
                       [text](std::string_view report) { return text.find(report) != std::string_view::npos; });
}

// libcurl is opened on the first request rather than linked: it brings a TLS stack, Kerberos, LDAP and SSH along,
// whose loading and initialisers would otherwise cost every run of the tool, although only the plugin download
// makes requests. The library stays loaded for the rest of the process.
class CurlLibrary {
public:
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;

    // The loaded and initialised library; a library that cannot be loaded fails the request for `url`, one that
    // cannot be loaded or initialised for want of memory fails it as any allocation does, and one that cannot be
    // opened for want of descriptors as a shortage of open files.
    static const CurlLibrary& shared(const Url& url) {
        static const CurlLibrary library(curlLibraryName);
        if (library.isOutOfMemory) {
            throw std::bad_alloc();
        }
        if (library.isOutOfDescriptors) {
            throw OpenFileShortage(library.loadFailure);
        }
        if (!library.loadFailure.empty()) {
            throw Http::TransportError(url, -1, library.loadFailure);
        }
        return library;
    }

private:
    std::string loadFailure;
    bool isOutOfMemory = false;
    bool isOutOfDescriptors = false;

    explicit CurlLibrary(const char* fileName) {
        void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            fail(fileName);
            return;
        }
        bool resolved = resolve(handle, "curl_global_init", globalInit) &&
                        resolve(handle, "curl_easy_init", easyInit) &&
                        resolve(handle, "curl_easy_cleanup", easyCleanup) &&
                        resolve(handle, "curl_easy_setopt", easySetopt) &&
                        resolve(handle, "curl_easy_perform", easyPerform) &&
                        resolve(handle, "curl_easy_getinfo", easyGetinfo) &&
                        resolve(handle, "curl_easy_strerror", easyStrerror);
        if (!resolved) {
            fail(fileName);
            return;
        }
        if (auto result = globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
            isOutOfMemory = result == CURLE_OUT_OF_MEMORY;
            loadFailure = std::string("the HTTP client library ") + fileName + " could not be initialised";
        }
    }

    template <typename Function>
    static bool resolve(void* handle, const char* symbol, Function& function) {
        function = reinterpret_cast<Function>(::dlsym(handle, symbol));
        return function != nullptr;
    }

    void fail(const char* fileName) {
        const char* reason = ::dlerror();
        isOutOfMemory = reportsAny(reason, memoryShortageReports);
        isOutOfDescriptors = reportsAny(reason, openFileShortageReports);
        loadFailure = std::string("the HTTP client library ") + fileName + " could not be loaded" +
                      (reason != nullptr ? std::string(": ") + reason : std::string());
    }
};

struct EasyHandleDeleter {
    const CurlLibrary* curl = nullptr;
    void operator()(CURL* handle) const { curl->easyCleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

// The platform's error codes for the failures a caller may want to tell apart; any other failure is unknown.
long long transportErrorCode(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return -1000;
    case CURLE_OPERATION_TIMEDOUT:
        return -1001;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return -1003;
    case CURLE_COULDNT_CONNECT:
        return -1004;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return -1005;
    case CURLE_TOO_MANY_REDIRECTS:
        return -1007;
    case CURLE_SSL_CONNECT_ERROR:
        return -1200;
    case CURLE_PEER_FAILED_VERIFICATION:
        return -1202;
    default:
        return -1;
    }
}

EasyHandle makeRequest(const CurlLibrary& curl, const Url& url, std::chrono::seconds timeout, char* errorBuffer) {
    EasyHandle handle(curl.easyInit(), EasyHandleDeleter{&curl});
    // The library is initialised, so only an allocation can fail here.
    if (!handle) {
        throw std::bad_alloc();
    }
    auto seconds = static_cast<long>(timeout.count());
    CURL* request = handle.get();
    curl.easySetopt(request, CURLOPT_URL, url.absoluteString().c_str());
    curl.easySetopt(request, CURLOPT_HTTPGET, 1L);
    curl.easySetopt(request, CURLOPT_PROTOCOLS_STR, spokenProtocols);
    curl.easySetopt(request, CURLOPT_REDIR_PROTOCOLS_STR, spokenProtocols);
    curl.easySetopt(request, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(request, CURLOPT_MAXREDIRS, maximumRedirects);
    curl.easySetopt(request, CURLOPT_ACCEPT_ENCODING, "");
    curl.easySetopt(request, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(request, CURLOPT_CONNECTTIMEOUT, seconds);
    // Less than one byte a second for the whole timeout is a stalled transfer.
    curl.easySetopt(request, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easySetopt(request, CURLOPT_LOW_SPEED_TIME, seconds);
    curl.easySetopt(request, CURLOPT_ERRORBUFFER, errorBuffer);
    return handle;
}

// An allocation the HTTP client could not make fails as any other does. A connection it could not make for want of a
// descriptor for its socket fails as a shortage of open files: the client reports no more than that it could not
// connect, and the system's error number of the socket it could not open is what the transfer leaves.
[[noreturn]] void failTransport(const CurlLibrary& curl, const Url& url, CURLcode code, int transferError,
                                const char* errorBuffer) {
    if (code == CURLE_OUT_OF_MEMORY) {
        throw std::bad_alloc();
    }
    if (code == CURLE_COULDNT_CONNECT) {
        OpenFileShortage::throwIfShortage(transferError, "Requesting " + url.absoluteString());
    }
    std::string reason = errorBuffer[0] != '\0' ? errorBuffer : curl.easyStrerror(code);
    throw Http::TransportError(url, transportErrorCode(code), reason);
}

long statusCode(const CurlLibrary& curl, CURL* request) {
    long code = 0;
    curl.easyGetinfo(request, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::size_t appendToText(char* bytes, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

struct FileTarget {
    int descriptor = -1;
    int writeError = 0;
};

std::size_t appendToFile(char* bytes, std::size_t size, std::size_t count, void* target) {
    auto& file = *static_cast<FileTarget*>(target);
    std::size_t total = size * count;
    std::size_t written = 0;
    while (written < total) {
        ssize_t result = ::write(file.descriptor, bytes + written, total - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            file.writeError = result < 0 ? errno : EIO;
            return 0;
        }
        written += static_cast<std::size_t>(result);
    }
    return total;
}

int createNewFile(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        int error = errno;
        fs::failFileOperation("Creating the file", file, error,
                              error == EEXIST ? FileError::Code::fileExists : FileError::Code::writeFailed);
    }
    return descriptor;
}

} // namespace

Http::TransportError::TransportError(const Url& url, long long code, const std::string& reason)
    : Error(errorDomain, code, "Requesting " + url.absoluteString() + " failed: " + reason,
            {{failingURLKey, url.absoluteString()}}) {}

Http::StatusError::StatusError(const Url& url, long statusCode)
    : Error(errorDomain, statusCode,
            "The server answered " + url.absoluteString() + " with the HTTP status " + std::to_string(statusCode) +
                ".") {}

Http::Response Http::get(const Url& url, std::chrono::seconds timeout) {
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const auto& curl = CurlLibrary::shared(url);
    auto request = makeRequest(curl, url, timeout, errorBuffer);
    Response response;
    curl.easySetopt(request.get(), CURLOPT_WRITEFUNCTION, appendToText);
    curl.easySetopt(request.get(), CURLOPT_WRITEDATA, &response.body);
    errno = 0;
    CURLcode result = curl.easyPerform(request.get());
    int transferError = errno;
    if (result != CURLE_OK) {
        failTransport(curl, url, result, transferError, errorBuffer);
    }
    response.statusCode = statusCode(curl, request.get());
    return response;
}

long Http::download(const Url& url, const std::filesystem::path& file, std::chrono::seconds timeout) {
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const auto& curl = CurlLibrary::shared(url);
    auto request = makeRequest(curl, url, timeout, errorBuffer);
    FileTarget target{createNewFile(file)};
    curl.easySetopt(request.get(), CURLOPT_WRITEFUNCTION, appendToFile);
    curl.easySetopt(request.get(), CURLOPT_WRITEDATA, &target);
    errno = 0;
    CURLcode result = curl.easyPerform(request.get());
    int transferError = errno;
    int closeError = ::close(target.descriptor) == 0 ? 0 : errno;
    if (result != CURLE_OK || target.writeError != 0 || closeError != 0) {
        ::unlink(file.c_str());
    }
    if (target.writeError != 0 || closeError != 0) {
        fs::failFileOperation("Writing the file", file, target.writeError != 0 ? target.writeError : closeError,
                              FileError::Code::writeFailed);
    }
    if (result != CURLE_OK) {
        failTransport(curl, url, result, transferError, errorBuffer);
    }
    return statusCode(curl, request.get());
}

} // namespace platform
