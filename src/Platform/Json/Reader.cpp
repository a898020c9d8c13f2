#include "Platform/Json/Reader.hpp"

#include "Platform/Error.hpp"
#include "Platform/Memory.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/MemberIndex.hpp"
#include "Platform/Json/SimdjsonHandle.hpp"
#include "Platform/MemoryBound.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::json {

static_assert(maximumNestingDepth == simdjson::DEFAULT_MAX_DEPTH);

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Whether the digits of an integer (sign excluded) lie beyond the 64-bit range the parser reads integers in:
// below -2^63 for a negative integer, above 2^64 - 1 otherwise.
bool isBeyond64Bits(std::string_view digits, bool negative) {
    std::string_view largest = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

std::size_t skipDigits(const char* text, std::size_t position, std::size_t length) {
    while (position < length && isDigit(text[position])) {
        ++position;
    }
    return position;
}

bool continuesNumber(char character) { return isDigit(character) || std::strchr(".eE+-", character) != nullptr; }

// The number token of standard JSON that starts at start: its end, and whether it is an integer; nothing when the
// characters there are no such token (the parser refuses them anyway).
struct NumberToken {
    std::size_t end;
    bool isInteger;
};

std::optional<NumberToken> numberToken(const char* text, std::size_t start, std::size_t length) {
    std::size_t position = start + (text[start] == '-' ? 1 : 0);
    if (position == length || !isDigit(text[position])) {
        return std::nullopt;
    }
    position = text[position] == '0' ? position + 1 : skipDigits(text, position, length);
    bool isInteger = true;
    if (position < length && text[position] == '.') {
        auto fractionEnd = skipDigits(text, position + 1, length);
        if (fractionEnd == position + 1) {
            return std::nullopt;
        }
        position = fractionEnd;
        isInteger = false;
    }
    if (position < length && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        if (position < length && (text[position] == '+' || text[position] == '-')) {
            ++position;
        }
        auto exponentEnd = skipDigits(text, position, length);
        if (exponentEnd == position) {
            return std::nullopt;
        }
        position = exponentEnd;
        isInteger = false;
    }
    if (position < length && continuesNumber(text[position])) {
        return std::nullopt;
    }
    return NumberToken{position, isInteger};
}

// An outsized number of the text and its place among the text's numbers, in document order.
struct SetAsideNumber {
    std::size_t ordinal;
    detail::OutsizedNumber number;
};

// Standard JSON allows numbers of any size, but the parser reads integers only within 64 bits and numbers only
// within the range of doubles, and fails the whole text on any other. Each such number is set aside with its text
// and written again in place as a zero, which the parser reads; strings are left alone.
std::vector<SetAsideNumber> setAsideOutsizedNumbers(char* text, std::size_t length) {
    std::vector<SetAsideNumber> setAside;
    std::size_t ordinal = 0;
    bool insideString = false;
    for (std::size_t index = 0; index < length; ++index) {
        char character = text[index];
        if (insideString) {
            if (character == '\\') {
                ++index;
            } else if (character == '"') {
                insideString = false;
            }
            continue;
        }
        if (character == '"') {
            insideString = true;
            continue;
        }
        if (character != '-' && !isDigit(character)) {
            continue;
        }
        auto token = numberToken(text, index, length);
        if (!token) {
            auto end = index + 1;
            while (end < length && continuesNumber(text[end])) {
                ++end;
            }
            index = end - 1;
            continue;
        }
        std::string_view written(text + index, token->end - index);
        bool negative = character == '-';
        double value = std::strtod(std::string(written).c_str(), nullptr);
        if ((token->isInteger && isBeyond64Bits(written.substr(negative ? 1 : 0), negative)) || std::isinf(value)) {
            setAside.push_back({ordinal, {std::string(written), value}});
            text[index] = '0';
            std::memset(text + index + 1, ' ', written.size() - 1);
        }
        ++ordinal;
        index = token->end - 1;
    }
    return setAside;
}

// Puts the markers of the numbers set aside in their places on the tape, where the parser read zeros.
void markOutsizedNumbers(detail::SharedDocument& document, std::vector<SetAsideNumber>& setAside) {
    auto* tape = document.tape.get();
    // The root's first word holds the index of its last.
    auto end = static_cast<std::size_t>(tape[0] & detail::tapePayloadMask);
    std::size_t ordinal = 0;
    std::size_t next = 0;
    for (std::size_t index = 1; index < end && next < setAside.size(); ++index) {
        auto kind = static_cast<char>(tape[index] >> 56);
        if (kind != 'l' && kind != 'u' && kind != 'd') {
            continue;
        }
        if (ordinal == setAside[next].ordinal) {
            tape[index] = std::uint64_t('d') << 56;
            tape[index + 1] = detail::outsizedNumberMarker | document.outsizedNumbers.size();
            document.outsizedNumbers.push_back(std::move(setAside[next].number));
            ++next;
        }
        ++ordinal;
        // A number's value takes the next word.
        ++index;
    }
}

// The system's want of memory is the run's, not the file's: it fails as any allocation does. Its want of descriptors
// is the run's too.
[[noreturn]] void failReading(const std::filesystem::path& path, int error) {
    if (error == ENOMEM) {
        throw std::bad_alloc();
    }
    auto code = error == ENOENT || error == ENOTDIR ? FileError::Code::noSuchFile : FileError::Code::readFailed;
    fs::failFileOperation("Reading the file", path, error, code);
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path)
        : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (descriptor_ < 0) {
            failReading(path_, errno);
        }
    }
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    struct stat status() const {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) {
            failReading(path_, errno);
        }
        return status;
    }

private:
    const std::filesystem::path& path_;
    int descriptor_;
};

// A regular file's text mapped into memory with the parser's padding behind it: the file's last page reads as
// zeros past its end, and zeroed anonymous pages follow it. Mapping spares copying the text into a buffer of the
// reader's own and takes the file's cached pages in many at a time; they leave memory when the mapping ends,
// instead of staying in a buffer sized for the largest text. The mapping is private, so rewriting the text in
// place leaves the file as it is.
class MappedText {
public:
    // Whether the mapping succeeded is told by text(); a file that cannot be mapped is read instead.
    MappedText(int descriptor, std::size_t size) : size_(size) {
        auto page = memory::pageSize();
        mappedSize_ = (size + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
        void* reserved = ::mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reserved == MAP_FAILED) {
            return;
        }
        start_ = static_cast<char*>(reserved);
        if (::mmap(start_, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
            unmap();
            return;
        }
    }
    ~MappedText() { unmap(); }
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    char* text() const { return start_; }
    std::size_t size() const { return size_; }

private:
    void unmap() {
        if (start_ != nullptr) {
            ::munmap(start_, mappedSize_);
            start_ = nullptr;
        }
    }

    std::size_t size_;
    std::size_t mappedSize_ = 0;
    char* start_ = nullptr;
};

} // namespace

// One buffer with the parser's padding behind the text, so texts that are not mapped are read straight into it and
// no text is copied again before parsing. The document is shared with the decoding errors that point into it.
struct Reader::State {
    simdjson::dom::parser parser;
    std::shared_ptr<detail::SharedDocument> document = std::make_shared<detail::SharedDocument>();
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    CodingContext context;

    // Room for size bytes of text and the padding; the first kept bytes survive a growth. The buffer is not
    // cleared: every byte parsed is read into it first.
    char* reserve(std::size_t size, std::size_t kept = 0) {
        if (size + simdjson::SIMDJSON_PADDING > capacity) {
            auto newCapacity = size + size / 4 + simdjson::SIMDJSON_PADDING;
            auto grown = std::make_unique_for_overwrite<char[]>(newCapacity);
            if (kept > 0) {
                std::memcpy(grown.get(), buffer.get(), kept);
            }
            buffer = std::move(grown);
            capacity = newCapacity;
        }
        return buffer.get();
    }

    // Reads the file into the buffer and returns its length.
    std::size_t readToEnd(const OpenFile& file, const struct stat& status) {
        std::size_t expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
        std::size_t length = 0;
        // One byte more than the file's size, so that its end is seen without growing the buffer.
        reserve(expected + 1);
        while (true) {
            // Files that grow while being read, or report no size, are read to their end all the same.
            if (length + simdjson::SIMDJSON_PADDING >= capacity) {
                reserve(length + std::max<std::size_t>(length, 65536), length);
            }
            ssize_t count =
                ::read(file.descriptor(), buffer.get() + length, capacity - simdjson::SIMDJSON_PADDING - length);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failReading(file.path(), errno);
            }
            if (count == 0) {
                return length;
            }
            length += static_cast<std::size_t>(count);
        }
    }

    Decoder parseBuffer(std::size_t length, const CodingContext& codingContext) {
        std::memset(buffer.get() + length, 0, simdjson::SIMDJSON_PADDING);
        return parse(buffer.get(), length, codingContext);
    }

    // Parses the length bytes at text, which are followed by the parser's padding and may be rewritten in place.
    // The parsed values are copied out of the text: it may go once this returns.
    Decoder parse(char* text, std::size_t length, const CodingContext& codingContext) {
        context = codingContext;
        // A failure still holding the previous document keeps it; this parse gets a document of its own.
        if (document.use_count() > 1) {
            document = std::make_shared<detail::SharedDocument>();
        }
        if (std::string_view(text, length).starts_with(byteOrderMark)) {
            text += byteOrderMark.size();
            length -= byteOrderMark.size();
        }
        reserveParserBuffers(length);
        simdjson::dom::element root;
        detail::invalidateMemberIndexes();
        document->outsizedNumbers.clear();
        auto error = parser.parse_into_document(*document, text, length, false).get(root);
        if (error == simdjson::NUMBER_ERROR) {
            auto setAside = setAsideOutsizedNumbers(text, length);
            if (!setAside.empty()) {
                error = parser.parse_into_document(*document, text, length, false).get(root);
                if (!error) {
                    markOutsizedNumbers(*document, setAside);
                }
            }
        }
        // The parser reports a buffer it could not allocate as an error of its own, which no text causes.
        if (error == simdjson::MEMALLOC) {
            failForMemory();
        }
        if (error) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                                std::string("The given data was not valid JSON. ") + simdjson::error_message(error));
        }
        releaseUnusedPages();
        return Decoder(detail::toHandle(root), &context);
    }

    // Sizes the parser's buffers for a text of the given length, unless they are large enough already. A buffer that
    // cannot be allocated fails as any allocation does; a text longer than the parser takes is left for the parse to
    // report.
    void reserveParserBuffers(std::size_t length) {
        // The parser has its implementation only once it has allocated.
        if (parser.capacity() < length && isAllocated(parser.allocate(length)) && length >= hugePageTextLength) {
            // The parser holds one structural index for each byte of the text at most.
            memory::adviseHugePages(parser.implementation->structural_indexes.get(),
                                    parser.capacity() * sizeof(std::uint32_t));
        }
        if (document->capacity() < length && isAllocated(document->allocate(length)) && length >= hugePageTextLength) {
            // At least one tape word for each byte, and five bytes of strings for each three of the text.
            memory::adviseHugePages(document->tape.get(), document->capacity() * sizeof(std::uint64_t));
            memory::adviseHugePages(document->string_buf.get(), document->capacity() / 3 * 5);
        }
    }

    // Whether the parser or the document got the buffers it asked for (they ask without throwing); a buffer refused
    // is the failure for want of memory.
    bool isAllocated(simdjson::error_code error) {
        if (error == simdjson::MEMALLOC) {
            failForMemory();
        }
        return error == simdjson::SUCCESS;
    }

    // A parser keeps what it got of its buffers with a capacity that may claim the rest: its depth stacks missing
    // behind a capacity large enough for the text, which no later parse of such a text would allocate again. The
    // reader goes on with a fresh parser, which allocates them all.
    [[noreturn]] void failForMemory() {
        parser = simdjson::dom::parser();
        MemoryBound::failAllocation();
    }

    // Keeps the parser's buffers in memory only as far as this parse used them. Without this, the pages an earlier,
    // larger text filled would stay resident, unused, through the decoding of every later text. The tails of the
    // string buffer are left: a smaller text's strings take much of it all the same, and a later text fills it again.
    void releaseUnusedPages() {
        auto& implementation = *parser.implementation;
        // The buffers hold at least as many structural indexes and tape words as the parser's capacity in bytes: a
        // text may need one for each of its bytes.
        memory::releasePagesPast(implementation.structural_indexes.get(),
                                 implementation.n_structural_indexes * sizeof(std::uint32_t),
                                 parser.capacity() * sizeof(std::uint32_t));
        // A tape's first word holds the length of the tape, less one.
        auto tapeLength = (document->tape[0] & detail::tapePayloadMask) + 1;
        memory::releasePagesPast(document->tape.get(), tapeLength * sizeof(std::uint64_t),
                                 document->capacity() * sizeof(std::uint64_t));
    }
};

Reader::Reader() : state_(std::make_unique<State>()) {}
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

void Reader::reserve(std::size_t size) {
    // Files are mapped rather than read into the text buffer, so only the parser's buffers are sized.
    state_->reserveParserBuffers(size);
}

Decoder Reader::parse(std::string_view text, const CodingContext& context) {
    auto* buffer = state_->reserve(text.size());
    // An empty text may have no data at all, which memcpy must not be given.
    if (!text.empty()) {
        std::memcpy(buffer, text.data(), text.size());
    }
    return state_->parseBuffer(text.size(), context);
}

Decoder Reader::parseFile(const std::filesystem::path& path, const CodingContext& context) {
    OpenFile file(path);
    auto status = file.status();
    if (S_ISDIR(status.st_mode)) {
        failReading(path, EISDIR);
    }
    // Pipes, devices and empty files are read; so is a file whose size moved while it was mapped, as it is being
    // written.
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        MappedText mapped(file.descriptor(), static_cast<std::size_t>(status.st_size));
        if (mapped.text() != nullptr && file.status().st_size == status.st_size) {
            return state_->parse(mapped.text(), mapped.size(), context);
        }
    }
    return state_->parseBuffer(state_->readToEnd(file, status), context);
}

} // namespace platform::json
