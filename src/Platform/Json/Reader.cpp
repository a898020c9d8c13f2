#include "Platform/Json/Reader.hpp"

#include "Platform/Error.hpp"
#include "Platform/Json/SimdjsonHandle.hpp"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::json {

static_assert(maximumNestingDepth == simdjson::DEFAULT_MAX_DEPTH);

// One growing buffer with the parser's padding behind the text, so files are read straight into it and no
// text is copied again before parsing.
struct Reader::State {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t length = 0;
    CodingContext context;

    // Room for size bytes of text and the padding; the first kept bytes survive a growth.
    char* reserve(std::size_t size, std::size_t kept = 0) {
        if (size + simdjson::SIMDJSON_PADDING > capacity) {
            auto newCapacity = size + size / 4 + simdjson::SIMDJSON_PADDING;
            auto grown = std::make_unique<char[]>(newCapacity);
            if (kept > 0) {
                std::memcpy(grown.get(), buffer.get(), kept);
            }
            buffer = std::move(grown);
            capacity = newCapacity;
        }
        return buffer.get();
    }

    Decoder parse(const CodingContext& codingContext) {
        std::memset(buffer.get() + length, 0, simdjson::SIMDJSON_PADDING);
        context = codingContext;
        simdjson::dom::element root;
        auto error = parser.parse(buffer.get(), length, false).get(root);
        if (error) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                                std::string("The given data was not valid JSON. ") + simdjson::error_message(error));
        }
        return Decoder(detail::toHandle(root), &context);
    }
};

Reader::Reader() : state_(std::make_unique<State>()) {}
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

Decoder Reader::parse(std::string_view text, const CodingContext& context) {
    std::memcpy(state_->reserve(text.size()), text.data(), text.size());
    state_->length = text.size();
    return state_->parse(context);
}

namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, int error) {
    auto code = error == ENOENT || error == ENOTDIR ? FileError::Code::noSuchFile : FileError::Code::readFailed;
    throw FileError(code, "Reading the file “" + path.string() + "” failed: " + std::strerror(error), path.string());
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (descriptor_ < 0) {
            failReading(path, errno);
        }
    }
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

Decoder Reader::parseFile(const std::filesystem::path& path, const CodingContext& context) {
    OpenFile file(path);
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0) {
        failReading(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        failReading(path, EISDIR);
    }
    std::size_t expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    std::size_t length = 0;
    while (true) {
        // Files that grow while being read, or report no size, are read to their end all the same.
        char* buffer = state_->reserve(std::max(expected, length + 65536), length);
        ssize_t count = ::read(file.descriptor(), buffer + length, state_->capacity - simdjson::SIMDJSON_PADDING - length);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            failReading(path, errno);
        }
        if (count == 0) {
            break;
        }
        length += static_cast<std::size_t>(count);
        if (length + simdjson::SIMDJSON_PADDING >= state_->capacity) {
            expected = length * 2;
        }
    }
    state_->length = length;
    return state_->parse(context);
}

} // namespace platform::json
