#include "Platform/Json/Encoder.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Json/TextWriter.hpp"
#include "Platform/Text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::json {

// MARK: EncodingStream

// The text of one encoded value as it is written, and the objects and arrays still open in it, innermost last. Values
// are numbered as they are begun: an encoder, a container and a pending member or element all name their value by
// its number, so that a handle used out of turn is caught instead of writing in the wrong place.
class EncodingStream {
public:
    enum class Kind : std::uint8_t { object, array };

    EncodingStream(TextBuffer& output, const CodingContext& context, InvalidTextHandling invalidText)
        : writer_(output, invalidText), context_(context) {
        takeSpareRecords();
    }

    ~EncodingStream() { leaveRecordsForNextStream(); }

    EncodingStream(const EncodingStream&) = delete;
    EncodingStream& operator=(const EncodingStream&) = delete;

    const CodingContext& context() const { return context_; }

    Encoder rootEncoder() { return Encoder(this, pendingValue_); }

    // The writer for the value's own text; the value must be the one whose turn it is.
    TextWriter& beginScalar(std::uint64_t value) {
        if (pendingValue_ != value) {
            fatalError("A JSON value was encoded out of turn, or twice.");
        }
        pendingValue_ = 0;
        return writer_;
    }

    // Opens the value as an object or array, or makes it the innermost open one again when it already is one;
    // inline in the one call each container costs.
    [[gnu::always_inline]] std::uint64_t beginContainer(std::uint64_t value, Kind kind) {
        if (pendingValue_ == value) [[likely]] {
            pendingValue_ = 0;
            auto start = writer_.offset();
            writer_.writeCharacter(kind == Kind::object ? '{' : '[');
            frames_.emplace_back(value, kind, start, memberOffsets_.size());
            return value;
        }
        reopen(value, kind);
        return value;
    }

    // Begins the usual member: one of the innermost open object, or of the one around it just after a container
    // inside it was written, with nothing pending, whose key is plain and at most sixteen bytes long, which the
    // object's filter tells apart from all its earlier keys (so it has no index of them either), with room for its
    // record and its key. Makes no call, so that it keeps its state in registers the caller need not save; gives 0
    // for any other member, having at most closed the inner container, as beginning it the general way does first.
    [[gnu::always_inline]] std::uint64_t beginUsualMember(std::uint64_t object, std::string_view key) {
        if (pendingValue_ != 0 || frames_.empty() || memberOffsets_.size() == memberOffsets_.capacity() ||
            key.size() > text::longestShortText) {
            return 0;
        }
        if (frames_.back().value != object && !closeInnermostInRoom(object)) {
            return 0;
        }
        auto& frame = frames_.back();
        auto words = text::shortText(key);
        auto hash = text::keyHash(words);
        auto& filterWord = frame.keyFilter[filterWordOf(hash)];
        auto filterBit = filterBitOf(hash);
        if ((filterWord & filterBit) != 0 || !text::isPlain(words)) {
            return 0;
        }
        // Set before the key is written, which frees registers: a key left to the general way for want of room then
        // only costs it a look at the earlier keys.
        filterWord |= filterBit;
        auto offset = writer_.offset();
        if (!writer_.writeShortPlainKey(words, offset == frame.start + 1)) {
            return 0;
        }
        // Checked above: the record never grows here, which keeps the call that would grow it out of this path.
        if (memberOffsets_.size() == memberOffsets_.capacity()) {
            __builtin_unreachable();
        }
        memberOffsets_.push_back(offset);
        return beginValue();
    }

    // Closes the innermost container when the object lies just around it, it has no index of its keys and the
    // output has room for its bracket (as after a member's object or array value), and tells whether it did. Makes no
    // call.
    bool closeInnermostInRoom(std::uint64_t object) {
        if (!isInnermostButOne(object, Kind::object) || frames_.back().keyIndex || !writer_.hasRoom(1)) {
            return false;
        }
        writer_.writeCharacterInRoom(closingBracket(frames_.back()));
        // Checked above: no index is freed here, which keeps the calls that would free one out of this path.
        if (frames_.back().keyIndex) {
            __builtin_unreachable();
        }
        forgetInnermost();
        return true;
    }

    // Writes the key into the object and begins its value, whatever the member. The key is hashed as written: as
    // given, unless the writer says it replaced bytes that are not UTF-8.
    std::uint64_t beginMember(std::uint64_t object, std::string_view key) {
        auto& frame = innermost(object, Kind::object);
        auto offset = writer_.offset();
        writer_.writeKey(key, offset == frame.start + 1);
        recordMember(frame, offset, writer_.hasReplacedText() ? replacedKeyHash(key) : text::keyHash(key));
        return beginValue();
    }

    // The hash of a key whose bytes that are not UTF-8 the writer replaced: that of the text it wrote, escapes
    // aside, so that keys the replacement made alike hash alike, as keys given alike do. A replacement in a string
    // value written since the last key only sends this key here once, where it hashes as given.
    [[gnu::cold, gnu::noinline]] std::uint64_t replacedKeyHash(std::string_view key) {
        writer_.forgetReplacedText();
        return text::keyHash(text::withInvalidTextReplaced(key));
    }

    std::uint64_t beginElement(std::uint64_t array) {
        auto& frame = innermost(array, Kind::array);
        if (!isEmpty(frame)) {
            writer_.writeCharacter(',');
        }
        return beginValue();
    }

    // Closes what is open and moves the output's size past the text.
    void finish() {
        settleAbove(0);
        writer_.finish();
    }

    // The keys and indices that lead from the root to an open container, read back from the output: only an encoding
    // that fails asks for them. Empty for a container that is not open.
    [[gnu::cold]] std::vector<std::string> codingPath(std::uint64_t container) const;

private:
    // Containers open at once, and members of the open objects, that an encoding makes room for from the start.
    static constexpr std::size_t typicalDepth = 32;
    static constexpr std::size_t typicalKeysOpen = 256;
    // Objects with more keys than this find an earlier key through an index of their key hashes.
    static constexpr std::size_t largestUnindexedObject = 64;
    // Words of each open object's key filter: one bit per key, of 64 times as many.
    static constexpr std::size_t keyFilterWords = 4;

    using KeyIndex = std::unordered_multimap<std::uint64_t, std::size_t>;

    struct Frame {
        Frame(std::uint64_t value, Kind kind, std::size_t start, std::size_t firstKey)
            : value(value), kind(kind), start(start), firstKey(firstKey) {}

        std::uint64_t value;
        Kind kind;
        // Where its opening bracket lies in the output.
        std::size_t start;
        // This object's entries in memberOffsets_ run from here to the end.
        std::size_t firstKey;
        // A bit set for each key's hash, so that a key whose bit is clear is known to be new without looking; all
        // set once the object has an index, which every later key then goes through.
        std::array<std::uint64_t, keyFilterWords> keyFilter{};
        std::unique_ptr<KeyIndex> keyIndex;
    };

    // The emptied records of the stream finished last on this thread: an output of many values (one per element of
    // a command's output) then makes room for its open containers once instead of for every value.
    struct SpareRecords {
        std::vector<Frame> frames;
        std::vector<std::size_t> memberOffsets;
    };
    static inline thread_local SpareRecords spareRecords;

    // Room for what most values need, so that the records are not grown step by step for each value.
    void takeSpareRecords() {
        frames_ = std::exchange(spareRecords.frames, {});
        memberOffsets_ = std::exchange(spareRecords.memberOffsets, {});
        frames_.reserve(typicalDepth);
        memberOffsets_.reserve(typicalKeysOpen);
    }

    void leaveRecordsForNextStream() noexcept {
        frames_.clear();
        memberOffsets_.clear();
        spareRecords.frames = std::move(frames_);
        spareRecords.memberOffsets = std::move(memberOffsets_);
    }

    std::uint64_t beginValue() {
        pendingValue_ = ++lastValue_;
        return pendingValue_;
    }

    bool isEmpty(const Frame& frame) const { return writer_.offset() == frame.start + 1; }

    // The open container of the value, made innermost again. A member or element is nearly always added to the
    // innermost container with nothing pending, or else just after a container inside it was written: both are kept
    // inline. Containers of one value are all made for the kind it was opened as, so the kind needs no check in the
    // first.
    Frame& innermost(std::uint64_t value, Kind kind) {
        if (pendingValue_ == 0 && !frames_.empty() && frames_.back().value == value) [[likely]] {
            return frames_.back();
        }
        if (isInnermostButOne(value, kind)) {
            closeInnermost();
            return frames_.back();
        }
        return settleInto(value, kind);
    }

    // Whether the value written last was a container inside this one, which only has to be closed.
    bool isInnermostButOne(std::uint64_t value, Kind kind) const {
        auto depth = frames_.size();
        return pendingValue_ == 0 && depth >= 2 && frames_[depth - 2].value == value && frames_[depth - 2].kind == kind;
    }

    // The open container of the value, made innermost again: a pending member or element left unwritten is null,
    // and containers opened inside it are closed.
    [[gnu::noinline]] Frame& reopen(std::uint64_t value, Kind kind) {
        if (isInnermostButOne(value, kind)) {
            closeInnermost();
            return frames_.back();
        }
        return settleInto(value, kind);
    }

    // The open container of the value, made innermost whatever lies above it.
    [[gnu::noinline]] Frame& settleInto(std::uint64_t value, Kind kind) {
        for (auto depth = frames_.size(); depth > 0; --depth) {
            if (frames_[depth - 1].value == value) {
                if (frames_[depth - 1].kind != kind) {
                    fatalError("A JSON value was encoded as an object and as an array.");
                }
                settleAbove(depth);
                return frames_.back();
            }
        }
        fatalError("A JSON container was written to after it was finished.");
    }

    // Leaves `depth` containers open.
    void settleAbove(std::size_t depth) {
        if (pendingValue_ != 0) {
            writer_.writeLiteral("null");
            pendingValue_ = 0;
        }
        while (frames_.size() > depth) {
            closeInnermost();
        }
    }

    void closeInnermost() {
        writer_.writeCharacter(closingBracket(frames_.back()));
        forgetInnermost();
    }

    static char closingBracket(const Frame& frame) { return frame.kind == Kind::object ? '}' : ']'; }

    // Drops the innermost container's records once its bracket is written; inline in the usual member's path.
    [[gnu::always_inline]] void forgetInnermost() {
        memberOffsets_.erase(memberOffsets_.begin() + static_cast<std::ptrdiff_t>(frames_.back().firstKey),
                             memberOffsets_.end());
        frames_.pop_back();
    }

    // The filter bit of a hash, from its highest bits, which every bit of the key moves.
    static std::size_t filterWordOf(std::uint64_t hash) { return (hash >> 58) % keyFilterWords; }
    static std::uint64_t filterBitOf(std::uint64_t hash) { return std::uint64_t(1) << ((hash >> 52) & 63); }

    // Every object refuses a key written twice. Most keys are told new by the object's filter, which holds the hashes
    // of its keys as written; the others, and all of an object that has an index, are compared as written, escapes
    // and replaced bytes included, which tells keys apart exactly as their text does. Every object records where its
    // members begin; a key is read back from there only when it is looked for.
    void recordMember(Frame& frame, std::size_t offset, std::uint64_t hash) {
        auto& filterWord = frame.keyFilter[filterWordOf(hash)];
        auto filterBit = filterBitOf(hash);
        if ((filterWord & filterBit) != 0) [[unlikely]] {
            checkKeyIsNew(frame, writtenKey(offset));
        }
        filterWord |= filterBit;
        memberOffsets_.push_back(offset);
        if (frame.keyIndex) [[unlikely]] {
            addToIndex(frame, memberOffsets_.size() - 1);
        }
    }

    // The quoted key of the member that begins at the offset, after its comma if it has one.
    std::string_view writtenKey(std::size_t memberOffset) const {
        auto text = writer_.written(0, writer_.offset());
        auto quote = text[memberOffset] == ',' ? memberOffset + 1 : memberOffset;
        auto end = quote + 1;
        while (text[end] != '"') {
            end += text[end] == '\\' ? 2 : 1;
        }
        return text.substr(quote, end + 1 - quote);
    }

    [[gnu::noinline]] void checkKeyIsNew(Frame& frame, std::string_view key) {
        if (isWrittenKey(frame, key)) {
            throw EncodingError(codingPath(frame.value),
                                "The key " + std::string(key) + " is written twice into one object.");
        }
    }

    // An earlier key whose text begins with the whole of this key's text, closing quote included, is this key: both
    // texts read alike up to that quote, so it closes the earlier key too. As many bytes from an earlier key's start
    // always lie within the output, which runs on to this key's end.
    bool isWrittenKey(Frame& frame, std::string_view key) {
        auto matches = [&](std::size_t memberOffset) {
            auto quote = writer_.written(memberOffset, 1) == "," ? memberOffset + 1 : memberOffset;
            return writer_.written(quote, key.size()) == key;
        };
        if (!frame.keyIndex && memberOffsets_.size() - frame.firstKey > largestUnindexedObject) {
            indexKeys(frame);
        }
        if (frame.keyIndex) {
            auto [first, last] = frame.keyIndex->equal_range(platform::text::hashBytes(key));
            return std::any_of(first, last, [&](const auto& entry) { return matches(memberOffsets_[entry.second]); });
        }
        return std::any_of(memberOffsets_.begin() + static_cast<std::ptrdiff_t>(frame.firstKey), memberOffsets_.end(),
                           matches);
    }

    // Indexes the object's keys by the hash of their text as written; from then on its every key is looked up there.
    void indexKeys(Frame& frame) {
        frame.keyIndex = std::make_unique<KeyIndex>();
        for (auto number = frame.firstKey; number < memberOffsets_.size(); ++number) {
            addToIndex(frame, number);
        }
        frame.keyFilter.fill(~std::uint64_t(0));
    }

    void addToIndex(Frame& frame, std::size_t number) {
        frame.keyIndex->emplace(platform::text::hashBytes(writtenKey(memberOffsets_[number])), number);
    }

    TextWriter writer_;
    const CodingContext& context_;
    std::vector<Frame> frames_;
    // Where each member of the open objects begins, its comma included.
    std::vector<std::size_t> memberOffsets_;
    // The value whose text comes next (0 when none does): the root at first, then each member or element begun.
    std::uint64_t pendingValue_ = 1;
    std::uint64_t lastValue_ = 1;
};

namespace {

// How many elements of an array come before the one that begins where the text ends: the commas outside the
// elements' own strings, objects and arrays, in the text that follows the array's opening bracket.
std::size_t elementsBefore(std::string_view text) {
    std::size_t commas = 0;
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        auto character = text[index];
        if (inString) {
            index += character == '\\' ? 1 : 0;
            inString = character != '"';
        } else if (character == '"') {
            inString = true;
        } else if (character == '{' || character == '[') {
            ++depth;
        } else if (character == '}' || character == ']') {
            --depth;
        } else if (character == ',' && depth == 0) {
            ++commas;
        }
    }
    return commas;
}

} // namespace

std::vector<std::string> EncodingStream::codingPath(std::uint64_t container) const {
    auto open =
        std::find_if(frames_.begin(), frames_.end(), [&](const Frame& frame) { return frame.value == container; });
    if (open == frames_.end()) {
        return {};
    }
    // Each container below this one holds the next along the path as its last member or element so far.
    std::vector<std::string> path;
    for (auto holder = frames_.begin(); holder != open; ++holder) {
        const auto& held = *(holder + 1);
        if (holder->kind == Kind::object) {
            path.push_back(decodeText<std::string>(writtenKey(memberOffsets_[held.firstKey - 1])));
        } else {
            auto index = elementsBefore(writer_.written(holder->start + 1, held.start - holder->start - 1));
            path.push_back("[" + std::to_string(index) + "]");
        }
    }
    return path;
}

void appendEncoded(TextBuffer& output, EncodeFunction encode, const CodingContext& context,
                   InvalidTextHandling invalidText) {
    EncodingStream stream(output, context, invalidText);
    auto encoder = stream.rootEncoder();
    encode(encoder);
    stream.finish();
}

// MARK: Encoder

KeyedEncodingContainer Encoder::container() {
    return KeyedEncodingContainer(stream_, stream_->beginContainer(value_, EncodingStream::Kind::object));
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    return UnkeyedEncodingContainer(stream_, stream_->beginContainer(value_, EncodingStream::Kind::array));
}

void Encoder::encodeNil() { stream_->beginScalar(value_).writeLiteral("null"); }

void Encoder::encodeBool(bool value) {
    auto& writer = stream_->beginScalar(value_);
    if (value) {
        writer.writeLiteral("true");
    } else {
        writer.writeLiteral("false");
    }
}

void Encoder::encodeDouble(double value) {
    if (!std::isfinite(value)) {
        failInvalidValue("Unable to encode Double." + std::string(std::isnan(value) ? "nan" : "infinity") +
                         " directly in JSON.");
    }
    stream_->beginScalar(value_).writeDouble(value);
}

void Encoder::encodeInt64(std::int64_t value) { stream_->beginScalar(value_).writeNumber(value); }
void Encoder::encodeUInt64(std::uint64_t value) { stream_->beginScalar(value_).writeNumber(value); }
void Encoder::encodeString(std::string_view value) { stream_->beginScalar(value_).writeString(value); }

const CodingContext& Encoder::context() const { return stream_->context(); }

void Encoder::failInvalidValue(std::string message) const { throw EncodingError({}, std::move(message)); }

// MARK: KeyedEncodingContainer

namespace {

// The encoder of a member that is not the usual one. Kept out of line and reached by a jump, so that the usual
// member, most of them, is begun without saving the registers this needs.
[[gnu::noinline]] Encoder encoderOfAnyMember(EncodingStream* stream, std::uint64_t object, std::string_view key) {
    return Encoder(stream, stream->beginMember(object, key));
}

} // namespace

Encoder KeyedEncodingContainer::encoder(std::string_view key) {
    if (auto value = stream_->beginUsualMember(object_, key)) [[likely]] {
        return Encoder(stream_, value);
    }
    return encoderOfAnyMember(stream_, object_, key);
}

void KeyedEncodingContainer::encodeNil(std::string_view key) { encoder(key).encodeNil(); }

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return encoder(key).unkeyedContainer();
}

const CodingContext& KeyedEncodingContainer::context() const { return stream_->context(); }

std::vector<std::string> KeyedEncodingContainer::codingPath() const { return stream_->codingPath(object_); }

// MARK: UnkeyedEncodingContainer

Encoder UnkeyedEncodingContainer::appendEncoder() { return Encoder(stream_, stream_->beginElement(array_)); }

void UnkeyedEncodingContainer::encodeNil() { appendEncoder().encodeNil(); }

const CodingContext& UnkeyedEncodingContainer::context() const { return stream_->context(); }

} // namespace platform::json
