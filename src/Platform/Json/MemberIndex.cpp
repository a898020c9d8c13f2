#include "Platform/Json/MemberIndex.hpp"

#include "Platform/Json/SimdjsonHandle.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform::json::detail {

namespace dom = simdjson::dom;

namespace {

// Objects with this many members or fewer are searched member by member: comparing a few keys costs less than
// indexing them.
constexpr std::uint32_t maximumScannedMembers = 10;
// Objects with more members are searched member by member too; Sketch's largest objects have about forty.
constexpr std::size_t maximumIndexedMembers = 64;
// An index's hash table is a key table's: twice the members, so that a look-up mostly probes once or twice.
constexpr std::size_t bucketCount = KeyTable::bucketCount;
static_assert(bucketCount == 2 * maximumIndexedMembers);
// Indexes kept per thread, chosen by the object's place on the tape; decoding goes depth first, so the objects
// read recently are few.
constexpr std::size_t indexCount = 64;

std::atomic<std::uint64_t> currentGeneration{1};

// On the parser's tape, an object's word holds the position just past its closing brace in its low 32 bits and its
// member count (saturating at 0xFFFFFF) in the 24 bits above; a key's word holds where its text lies in the string
// buffer, as a 32-bit length followed by the bytes. SimdjsonHandle.hpp pins this layout.

std::uint32_t memberCountOf(const TapePosition& object) {
    return std::uint32_t(object.document->tape[object.index] >> 32) & tapeCountMask;
}

// How many tape words a value of each kind takes, by its word's top byte: numbers keep their bits in a second word,
// and an object or array (zero here) ends where its word says.
constexpr auto tapeWordsOfKind = [] {
    std::array<std::uint8_t, 256> words{};
    words.fill(1);
    words['{'] = words['['] = 0;
    words['l'] = words['u'] = words['d'] = 2;
    return words;
}();

// Members are walked by skipping each value; this runs once per member of every object read.
std::size_t positionAfter(const std::uint64_t* tape, std::size_t position) {
    auto word = tape[position];
    auto words = tapeWordsOfKind[word >> 56];
    return words != 0 ? position + words : std::uint32_t(word);
}

std::string_view keyOf(const std::uint8_t* strings, std::uint64_t keyWord) {
    const auto* text = strings + (keyWord & tapePayloadMask);
    std::uint32_t length = 0;
    std::memcpy(&length, text, sizeof(length));
    return {reinterpret_cast<const char*>(text + sizeof(length)), length};
}

std::string_view keyAt(const dom::document& document, std::size_t position) {
    return keyOf(document.string_buf.get(), document.tape[position]);
}

template <class Word> Word wordAt(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// Whether two texts of one length hold the same bytes. Keys are short, so they are compared a word at a time, the
// last word overlapping the one before, without reading past either text and without a call to memcmp.
[[gnu::always_inline]] inline bool hasSameBytes(const char* first, const char* second, std::size_t length) {
    if (length < 4) {
        for (std::size_t index = 0; index < length; ++index) {
            if (first[index] != second[index]) {
                return false;
            }
        }
        return true;
    }
    if (length <= 8) {
        return wordAt<std::uint32_t>(first) == wordAt<std::uint32_t>(second) &&
               wordAt<std::uint32_t>(first + length - 4) == wordAt<std::uint32_t>(second + length - 4);
    }
    for (std::size_t index = 0; index + 8 < length; index += 8) {
        if (wordAt<std::uint64_t>(first + index) != wordAt<std::uint64_t>(second + index)) {
            return false;
        }
    }
    return wordAt<std::uint64_t>(first + length - 8) == wordAt<std::uint64_t>(second + length - 8);
}

// Keys of one object mostly differ in length or first letter; those are compared before the rest.
bool isSameKey(std::string_view candidate, std::string_view key) {
    if (candidate.size() != key.size()) {
        return false;
    }
    return key.empty() ||
           (candidate.front() == key.front() && hasSameBytes(candidate.data(), key.data(), key.size()));
}

// A key set's place of a key, found by hashing the key and probing the set's buckets; the set's size for a key it
// lacks.
std::uint8_t placeInSet(const KeyTable& keys, std::string_view key) {
    auto tag = KeyTable::tagOf(key);
    for (auto bucket = KeyTable::bucketOf(tag); keys.buckets[bucket] != 0;
         bucket = (bucket + 1) % KeyTable::bucketCount) {
        auto place = keys.buckets[bucket] - 1;
        if (keys.tags[place] == tag && isSameKey(key, keys.keys[place])) {
            return std::uint8_t(place);
        }
    }
    return std::uint8_t(keys.keys.size());
}

// A key as the string buffer holds it: its 32-bit length, then its bytes. The buffer keeps its padding behind the
// last key, so a word read from where a key begins never leaves it.
struct KeyRecord {
    explicit KeyRecord(const std::uint8_t* start)
        : start(start), firstWord(wordAt<std::uint64_t>(reinterpret_cast<const char*>(start))),
          length(std::uint32_t(firstWord)) {}

    std::string_view text() const { return {reinterpret_cast<const char*>(start) + sizeof(length), length}; }
    std::uint64_t textWordAt(std::size_t offset) const { return wordAt<std::uint64_t>(text().data() + offset); }

    // The words that tell a key from any other, as a key order remembers them: its length plus one (never zero)
    // with its first four bytes, then, as far as the key reaches, its last eight bytes and the eight-byte words
    // from its fifth byte on. Words overlap on shorter keys; a key of fewer than four bytes has the bytes past its
    // end masked off.
    std::uint64_t lengthAndHead() const {
        auto word = firstWord + 1;
        if (length < 4) {
            word &= (std::uint64_t(1) << (8 * (sizeof(length) + length))) - 1;
        }
        return word;
    }
    // From at most four bytes before the text, the length's own, when the key is shorter than eight bytes.
    std::uint64_t tail() const {
        return wordAt<std::uint64_t>(reinterpret_cast<const char*>(start) + sizeof(length) + length - 8);
    }
    // The words between the head and the tail: their number, and each by its number.
    std::size_t middleWordCount() const { return length > 12 ? (length - 5) / 8 : 0; }
    std::uint64_t middleWord(std::size_t number) const { return textWordAt(4 + 8 * number); }

    const std::uint8_t* start;
    std::uint64_t firstWord;
    std::uint32_t length;
};

static_assert(2 + (KeyOrder::longestRememberedKey - 5) / 8 <=
                  std::tuple_size_v<decltype(KeyOrder::RememberedKey::words)>,
              "a remembered key holds the head, the tail and every middle word of the longest key remembered");

// Whether the member's key is the one remembered at its number: the words that the key's length leaves apart are
// compared. A key of four bytes or more always has a whole head and tail, which most keys are told by.
bool isRemembered(const KeyOrder::RememberedKey& remembered, const KeyRecord& key) {
    if (key.length < 4) [[unlikely]] {
        return key.lengthAndHead() == remembered.words[0];
    }
    if (key.lengthAndHead() != remembered.words[0] || key.tail() != remembered.words[1]) {
        return false;
    }
    for (std::size_t number = 0; number < key.middleWordCount(); ++number) {
        if (key.middleWord(number) != remembered.words[2 + number]) {
            return false;
        }
    }
    return true;
}

// The set's place of a key the order did not remember at its number; it is remembered there for the next object
// unless it is too long to be told by a remembered key's words. Kept out of line, so that the walk keeps its own
// state in registers.
[[gnu::noinline]] std::uint8_t learnPlace(const KeyTable& keys, KeyOrder::RememberedKey& remembered,
                                          const std::uint8_t* keyStart) {
    KeyRecord key(keyStart);
    auto place = placeInSet(keys, key.text());
    if (key.length <= KeyOrder::longestRememberedKey) {
        remembered = {{key.lengthAndHead(), key.length >= 4 ? key.tail() : 0}, place};
        for (std::size_t number = 0; number < key.middleWordCount(); ++number) {
            remembered.words[2 + number] = key.middleWord(number);
        }
    }
    return place;
}

// Keeps the value of the first member with a key: a repeated key's later members are passed over.
void keepFirst(std::span<std::uint32_t> positions, std::uint8_t place, std::size_t keyPosition) {
    if (positions[place] == 0) {
        positions[place] = std::uint32_t(keyPosition + 1);
    }
}

[[gnu::always_inline]] inline std::optional<dom::element> scanMembers(const TapePosition& object,
                                                                      std::string_view key) {
    const auto* tape = object.document->tape.get();
    auto closingBrace = positionAfter(tape, object.index) - 1;
    for (auto position = object.index + 1; position < closingBrace; position = positionAfter(tape, position + 1)) {
        if (isSameKey(keyAt(*object.document, position), key)) {
            return element(toHandle(TapePosition{object.document, position + 1}));
        }
    }
    return std::nullopt;
}

struct Index {
    std::uint64_t generation = 0;
    const dom::document* document = nullptr;
    std::size_t objectPosition = 0;
    // More members than an index holds: the object is searched member by member.
    bool overflowed = false;
    std::array<std::uint32_t, maximumIndexedMembers> tags{};
    // Where each member's key lies on the tape; its value follows it.
    std::array<std::uint32_t, maximumIndexedMembers> keyPositions{};
    // Each bucket holds a member's number plus one, or zero when empty; probing goes on to the next bucket, so a
    // repeated key's first member is met first.
    std::array<std::uint8_t, bucketCount> buckets{};

    bool indexes(const TapePosition& object, std::uint64_t generationNow) const {
        return generation == generationNow && document == object.document && objectPosition == object.index;
    }

    // Kept out of line: most look-ups find their index built, and the look-up itself stays short.
    [[gnu::noinline]] void build(const TapePosition& object, std::uint64_t generationNow) {
        generation = generationNow;
        document = object.document;
        objectPosition = object.index;
        overflowed = false;
        buckets.fill(0);
        const auto* tape = document->tape.get();
        auto closingBrace = positionAfter(tape, object.index) - 1;
        std::uint8_t count = 0;
        for (auto key = object.index + 1; key < closingBrace; key = positionAfter(tape, key + 1)) {
            if (count == maximumIndexedMembers) {
                overflowed = true;
                return;
            }
            auto tag = KeyTable::tagOf(keyAt(*document, key));
            tags[count] = tag;
            keyPositions[count] = std::uint32_t(key);
            auto bucket = KeyTable::bucketOf(tag);
            while (buckets[bucket] != 0) {
                bucket = (bucket + 1) % bucketCount;
            }
            buckets[bucket] = ++count;
        }
    }
};

// Made on a thread's first look-up in a large object, so that a thread that never reads a document (the main one
// waits for the command's) keeps none: a thread's own storage is zeroed, page by page, when the thread starts.
std::array<Index, indexCount>& indexesOfThisThread() {
    thread_local std::unique_ptr<std::array<Index, indexCount>> indexes;
    if (!indexes) [[unlikely]] {
        indexes = std::make_unique<std::array<Index, indexCount>>();
    }
    return *indexes;
}

Index& indexFor(const TapePosition& object) {
    // Fibonacci hashing spreads neighbouring tape positions over the indexes.
    return indexesOfThisThread()[(object.index * 0x9E3779B97F4A7C15ULL) >> 58];
}

// The look-up in an object too large to scan, through its index. Kept out of line, so that the look-ups in small
// objects, most of them, keep few registers and a short frame.
[[gnu::noinline]] std::optional<dom::element> findIndexedMember(const TapePosition& position, std::string_view key) {
    auto generationNow = currentGeneration.load(std::memory_order_relaxed);
    auto& index = indexFor(position);
    if (!index.indexes(position, generationNow)) {
        index.build(position, generationNow);
    }
    if (index.overflowed) {
        return scanMembers(position, key);
    }
    auto tag = KeyTable::tagOf(key);
    for (auto bucket = KeyTable::bucketOf(tag); index.buckets[bucket] != 0; bucket = (bucket + 1) % bucketCount) {
        auto member = index.buckets[bucket] - 1;
        if (index.tags[member] != tag) {
            continue;
        }
        auto keyPosition = index.keyPositions[member];
        if (isSameKey(keyAt(*position.document, keyPosition), key)) {
            return element(toHandle(TapePosition{position.document, keyPosition + 1}));
        }
    }
    return std::nullopt;
}

} // namespace

static_assert(indexCount == 64, "indexFor keeps the top six bits of the hash");

void invalidateMemberIndexes() noexcept { currentGeneration.fetch_add(1, std::memory_order_relaxed); }

std::optional<dom::element> findMember(const dom::element& object, std::string_view key) {
    auto position = tapePosition(toHandle(object));
    if (memberCountOf(position) <= maximumScannedMembers) {
        return scanMembers(position, key);
    }
    return findIndexedMember(position, key);
}

void findMembers(const TapePosition& object, const KeyTable& keys, std::span<KeyOrder> orders,
                 std::span<std::uint32_t> positions) {
    const auto* tape = object.document->tape.get();
    const auto* strings = object.document->string_buf.get();
    auto member = object.index + 1;
    auto memberCount = memberCountOf(object);
    auto& order = orders[memberCount & (orders.size() - 1)];
    auto rememberedMembers = std::min<std::size_t>(memberCount, KeyOrder::rememberedMembers);
    for (std::size_t number = 0; number < rememberedMembers; ++number, member = positionAfter(tape, member + 1)) {
        const auto* keyStart = strings + (tape[member] & tapePayloadMask);
        auto& remembered = order.keys[number];
        auto place =
            isRemembered(remembered, KeyRecord(keyStart)) ? remembered.place : learnPlace(keys, remembered, keyStart);
        keepFirst(positions, place, member);
    }
    auto closingBrace = positionAfter(tape, object.index) - 1;
    for (; member < closingBrace; member = positionAfter(tape, member + 1)) {
        keepFirst(positions, placeInSet(keys, keyOf(strings, tape[member])), member);
    }
}

} // namespace platform::json::detail
