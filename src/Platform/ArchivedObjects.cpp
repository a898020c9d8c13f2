#include "Platform/ArchivedObjects.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/KeyedArchive.hpp"
#include "Platform/Text.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <unicode/ustring.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

using Value = KeyedArchive::Value;
using Instance = KeyedArchive::Instance;

// Raised when a known platform object is malformed; the whole unarchiving then gives nothing, as one damaged
// object makes the platform's unarchiver refuse the archive.
struct Damaged {};

namespace ClassNames {
constexpr std::string_view attributedString = "NSAttributedString";
constexpr std::string_view fontDescriptor = "NSFontDescriptor";
constexpr std::string_view color = "NSColor";
constexpr std::string_view paragraphStyle = "NSParagraphStyle";
constexpr std::string_view url = "NSURL";
} // namespace ClassNames

// The colour-space codes that an archived colour stores under "NSColorSpace".
namespace ColorSpaceCodes {
constexpr std::int64_t calibratedRgb = 1;
constexpr std::int64_t deviceRgb = 2;
constexpr std::int64_t calibratedWhite = 3;
constexpr std::int64_t deviceWhite = 4;
} // namespace ColorSpaceCodes

namespace ColorSpaceModels {
constexpr std::int64_t grey = 0;
constexpr std::int64_t rgb = 1;
constexpr std::int64_t other = -1;
} // namespace ColorSpaceModels

template <class T> const T& expect(const T* content) {
    if (!content) {
        throw Damaged{};
    }
    return *content;
}

// A member that is absent or the archive's null is no member.
const Value* presentMember(const Instance& instance, std::string_view key) {
    auto value = instance.member(key);
    return value && !value->isNull() ? value : nullptr;
}

const Value* presentEntry(const KeyedArchive::Dictionary& dictionary, std::string_view key) {
    auto value = dictionary.find(key);
    return value && !value->isNull() ? value : nullptr;
}

double numberOr(const Value* value, double fallback) {
    if (!value) {
        return fallback;
    }
    auto number = value->number();
    if (!number) {
        throw Damaged{};
    }
    return *number;
}

ArchivedFontDescriptor fontDescriptor(const Instance& instance) {
    ArchivedFontDescriptor descriptor;
    auto attributesValue = presentMember(instance, "NSFontDescriptorAttributes");
    if (!attributesValue) {
        return descriptor;
    }
    const auto& attributes = expect(attributesValue->dictionary());
    if (auto name = presentEntry(attributes, "NSFontNameAttribute")) {
        descriptor.postscriptName = std::string(expect(name->string()));
    }
    descriptor.pointSize = numberOr(presentEntry(attributes, "NSFontSizeAttribute"), 0);
    return descriptor;
}

// Colour components are stored as text: decimal numbers separated by spaces, ended by a NUL byte.
std::vector<double> componentsOf(KeyedArchive::Data bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text = text.substr(0, text.find('\0'));
    std::vector<double> components;
    while (true) {
        auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return components;
        }
        text.remove_prefix(start);
        double component = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), component);
        if (error != std::errc() || (end != text.data() + text.size() && *end != ' ')) {
            throw Damaged{};
        }
        components.push_back(component);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
}

// Beside a custom colour space a colour keeps its components twice: in that space ("NSComponents"), which is what the
// colour reports, and converted, under the older key. Real documents that also write a colour's plain component
// dictionary next to it agree with the first.
std::vector<double> colorComponents(const Instance& instance, std::string_view olderKey, std::size_t count) {
    auto stored = presentMember(instance, "NSComponents");
    if (!stored) {
        stored = presentMember(instance, olderKey);
    }
    auto components = componentsOf(expect(stored ? stored->data() : nullptr));
    if (components.size() == count) {
        components.push_back(1);
    }
    if (components.size() != count + 1) {
        throw Damaged{};
    }
    return components;
}

ArchivedColor color(const Instance& instance) {
    auto code = expect(presentMember(instance, "NSColorSpace")).get<std::int64_t>();
    ArchivedColor color;
    switch (expect(code)) {
    case ColorSpaceCodes::calibratedRgb:
    case ColorSpaceCodes::deviceRgb: {
        auto components = colorComponents(instance, "NSRGB", 3);
        color.colorSpaceModel = ColorSpaceModels::rgb;
        color.redComponent = components[0];
        color.greenComponent = components[1];
        color.blueComponent = components[2];
        color.alphaComponent = components[3];
        return color;
    }
    case ColorSpaceCodes::calibratedWhite:
    case ColorSpaceCodes::deviceWhite: {
        auto components = colorComponents(instance, "NSWhite", 1);
        color.colorSpaceModel = ColorSpaceModels::grey;
        color.whiteComponent = components[0];
        color.alphaComponent = components[1];
        return color;
    }
    default:
        color.colorSpaceModel = ColorSpaceModels::other;
        return color;
    }
}

// Archives keep the alignment in the numbering of the platform's 64-bit Intel form, right 1 and center 2: the styles
// named "center" in real documents store 2 and those named "right" store 1. The platform reports them the other
// way round, center 1 and right 2; left, justified and natural have the same numbers in both.
std::int64_t platformAlignment(std::int64_t archivedAlignment) {
    constexpr std::int64_t archivedRight = 1;
    constexpr std::int64_t archivedCenter = 2;
    constexpr std::int64_t center = 1;
    constexpr std::int64_t right = 2;
    switch (archivedAlignment) {
    case archivedRight:
        return right;
    case archivedCenter:
        return center;
    default:
        return archivedAlignment;
    }
}

ArchivedParagraphStyle paragraphStyle(const Instance& instance) {
    ArchivedParagraphStyle style;
    if (auto alignment = presentMember(instance, "NSAlignment")) {
        style.alignment = platformAlignment(expect(alignment->get<std::int64_t>()));
    }
    style.minimumLineHeight = numberOr(presentMember(instance, "NSMinLineHeight"), 0);
    return style;
}

std::optional<std::string> absoluteString(const Instance& instance);

// A URL is its text ("NS.relative"), read against a base URL ("NS.base") when it has one.
std::optional<std::string> resolvedAgainstBase(std::string_view relative, const Instance& base) {
    auto baseText = absoluteString(base);
    if (!baseText) {
        return std::nullopt;
    }
    auto baseUrl = boost::urls::parse_absolute_uri(*baseText);
    auto reference = boost::urls::parse_uri_reference(relative);
    if (!baseUrl || !reference) {
        return std::nullopt;
    }
    boost::urls::url resolved;
    if (!boost::urls::resolve(*baseUrl, *reference, resolved)) {
        return std::nullopt;
    }
    return std::string(resolved.buffer());
}

std::optional<std::string> absoluteString(const Instance& instance) {
    const auto& relative = expect(expect(presentMember(instance, "NS.relative")).string());
    auto base = presentMember(instance, "NS.base");
    if (!base) {
        return std::string(relative);
    }
    const auto& baseUrl = expect(base->instance());
    if (!baseUrl.isKindOf(ClassNames::url)) {
        throw Damaged{};
    }
    return resolvedAgainstBase(relative, baseUrl);
}

ArchivedUrl url(const Instance& instance) {
    return ArchivedUrl{absoluteString(instance)};
}

ArchiveValue archiveValue(const Value& value);

ArchiveDictionary archiveDictionary(const KeyedArchive::Dictionary& dictionary) {
    ArchiveDictionary entries;
    // Both dictionaries order their keys alike, so each entry goes at the end.
    for (const auto& [key, value] : dictionary.members) {
        entries.emplace_hint(entries.end(), key, archiveValue(value));
    }
    return entries;
}

ArchiveValue objectValue(const Instance& instance) {
    if (instance.isKindOf(ClassNames::fontDescriptor)) {
        return {fontDescriptor(instance)};
    }
    if (instance.isKindOf(ClassNames::color)) {
        return {color(instance)};
    }
    if (instance.isKindOf(ClassNames::paragraphStyle)) {
        return {paragraphStyle(instance)};
    }
    if (instance.isKindOf(ClassNames::url)) {
        return {url(instance)};
    }
    return {ArchivedUnknownObject{std::string(instance.className())}};
}

// Plain values keep their form; arrays and dictionaries are converted element by element, objects by class.
struct ArchiveValueMaker {
    template <class Scalar>
    requires std::is_arithmetic_v<Scalar> || std::is_same_v<Scalar, std::monostate>
        ArchiveValue operator()(Scalar scalar) const {
        return {scalar};
    }

    ArchiveValue operator()(std::string_view text) const { return {std::string(text)}; }

    ArchiveValue operator()(KeyedArchive::Data data) const {
        return {std::vector<std::uint8_t>(data.begin(), data.end())};
    }

    ArchiveValue operator()(KeyedArchive::Array array) const {
        ArchiveArray elements;
        elements.reserve(array.size());
        for (const auto& element : array) {
            elements.push_back(archiveValue(element));
        }
        return {std::make_shared<const ArchiveArray>(std::move(elements))};
    }

    ArchiveValue operator()(const KeyedArchive::Dictionary& dictionary) const {
        return {std::make_shared<const ArchiveDictionary>(archiveDictionary(dictionary))};
    }

    ArchiveValue operator()(const Instance* instance) const { return objectValue(*instance); }
};

ArchiveValue archiveValue(const Value& value) {
    return std::visit(ArchiveValueMaker{}, value.storage);
}

std::int64_t utf16Length(std::string_view text) {
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        throw Damaged{};
    }
    return length;
}

// The run table ("NSAttributeInfo") is a sequence of unsigned numbers in base-128 groups, low group first, the
// high bit of a byte marking that another group follows; the numbers pair up as a run's length in UTF-16 code
// units and the index of its attribute dictionary.
class RunTable {
public:
    explicit RunTable(KeyedArchive::Data bytes) : bytes_(bytes) {}

    bool isAtEnd() const { return position_ == bytes_.size(); }

    std::uint64_t next() {
        std::uint64_t number = 0;
        for (unsigned shift = 0; shift < 64; shift += 7) {
            if (isAtEnd()) {
                throw Damaged{};
            }
            auto byte = bytes_[position_++];
            number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return number;
            }
        }
        throw Damaged{};
    }

private:
    KeyedArchive::Data bytes_;
    std::size_t position_ = 0;
};

const KeyedArchive::Dictionary& attributeDictionary(const Value& value) {
    return expect(value.dictionary());
}

void appendRun(std::vector<AttributedString::Run>& runs, std::int64_t location, std::int64_t length,
               const KeyedArchive::Dictionary& attributes) {
    if (length > 0) {
        runs.push_back({Range{location, length}, archiveDictionary(attributes)});
    }
}

// Runs that share one attribute dictionary and follow each other are one run, as the platform keeps them.
std::vector<AttributedString::Run> tabulatedRuns(const KeyedArchive::Array& dictionaries, KeyedArchive::Data table,
                                                 std::int64_t length) {
    std::vector<AttributedString::Run> runs;
    RunTable entries(table);
    std::int64_t location = 0;
    std::int64_t runStart = 0;
    std::optional<std::uint64_t> runIndex;
    while (!entries.isAtEnd()) {
        auto runLength = entries.next();
        auto index = entries.next();
        if (index >= dictionaries.size() || runLength > static_cast<std::uint64_t>(length - location)) {
            throw Damaged{};
        }
        if (runLength == 0) {
            continue;
        }
        if (runIndex && *runIndex != index) {
            appendRun(runs, runStart, location - runStart, attributeDictionary(dictionaries[*runIndex]));
            runStart = location;
        }
        runIndex = index;
        location += static_cast<std::int64_t>(runLength);
    }
    if (location != length) {
        throw Damaged{};
    }
    if (runIndex) {
        appendRun(runs, runStart, location - runStart, attributeDictionary(dictionaries[*runIndex]));
    }
    return runs;
}

// Without a run table the one attribute dictionary covers the whole string.
std::vector<AttributedString::Run> singleRun(const Value* attributes, std::int64_t length) {
    // Both sides are references, so that the dictionary is not copied before it is converted.
    static const KeyedArchive::Dictionary noAttributes;
    std::vector<AttributedString::Run> runs;
    appendRun(runs, 0, length, attributes ? attributeDictionary(*attributes) : noAttributes);
    return runs;
}

AttributedString attributedString(const Instance& instance) {
    const auto& text = expect(expect(presentMember(instance, "NSString")).string());
    auto length = utf16Length(text);
    auto table = presentMember(instance, "NSAttributeInfo");
    if (!table) {
        return {std::string(text), singleRun(presentMember(instance, "NSAttributes"), length)};
    }
    const auto& dictionaries = expect(expect(presentMember(instance, "NSAttributes")).array());
    return {std::string(text), tabulatedRuns(dictionaries, expect(table->data()), length)};
}

template <class Result> using Converter = Result (*)(const Instance&);

template <class Result>
std::optional<Result> unarchiveRoot(const std::optional<KeyedArchive>& archive, std::string_view className,
                                    Converter<Result> convert) {
    if (!archive) {
        return std::nullopt;
    }
    auto root = archive->root().instance();
    if (!root || !root->isKindOf(className)) {
        return std::nullopt;
    }
    try {
        return convert(*root);
    } catch (const Damaged&) {
        return std::nullopt;
    }
}

// The archives documents repeat most (fonts, paragraph styles) are short, and of one kind they can differ in a
// single number anywhere in the text: short texts are hashed whole. Long texts (colours with their profiles,
// attributed strings) differ in many places: their length and a sample of sixteen spread 8-byte pieces tell them
// apart. Equal hashes are compared whole.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        constexpr std::size_t longestWholeText = 1024;
        constexpr std::size_t pieces = 16;
        if (text.size() <= longestWholeText) {
            return text::hashBytes(text);
        }
        std::uint64_t hash = text.size();
        auto stride = (text.size() - sizeof(std::uint64_t)) / (pieces - 1);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + piece * stride, sizeof(word));
            hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        }
        return hash ^ (hash >> 29);
    }
};

// Unarchived results by the Base64 text they came from, shared and immutable, so that reusing one copies nothing.
// When the texts kept would pass the bound, the memo starts afresh, so a document of all-different archives costs a
// bounded amount of memory; a text larger than the bound is never kept.
template <class Object> class UnarchivedByText {
public:
    // Null when the text holds no object of the class.
    std::shared_ptr<const Object> unarchive(std::string_view text, std::string_view className,
                                            Converter<Object> convert) {
        std::lock_guard lock(mutex_);
        if (auto found = results_.find(text); found != results_.end()) {
            return found->second;
        }
        auto result = shared(unarchiveRoot(KeyedArchive::readBase64(text), className, convert));
        if (text.size() > maximumKeptTextSize) {
            return result;
        }
        if (keptTextSize_ + text.size() > maximumKeptTextSize) {
            results_.clear();
            keptTextSize_ = 0;
        }
        keptTextSize_ += text.size();
        results_.emplace(std::string(text), result);
        return result;
    }

private:
    static constexpr std::size_t maximumKeptTextSize = std::size_t(8) << 20;

    static std::shared_ptr<const Object> shared(std::optional<Object>&& object) {
        return object ? std::make_shared<const Object>(std::move(*object)) : nullptr;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Object>, TextHash, std::equal_to<>> results_;
    std::size_t keptTextSize_ = 0;
};

template <class Object>
std::shared_ptr<const Object> unarchiveBase64With(std::string_view text, std::string_view className,
                                                  Converter<Object> convert) {
    static UnarchivedByText<Object> memo;
    return memo.unarchive(text, className, convert);
}

// The platform objects are a few numbers and a name each: handing out copies keeps them plain values.
template <class Object>
std::optional<Object> copiedBase64With(std::string_view text, std::string_view className, Converter<Object> convert) {
    auto shared = unarchiveBase64With(text, className, convert);
    return shared ? std::optional<Object>(*shared) : std::nullopt;
}

} // namespace

void ArchiveValue::encode(json::Encoder& encoder) const {
    if (get<std::monostate>()) {
        encoder.encodeNil();
    } else if (auto flag = get<bool>()) {
        encoder.encodeBool(*flag);
    } else if (auto integer = get<std::int64_t>()) {
        encoder.encodeInt64(*integer);
    } else if (auto number = get<double>()) {
        encoder.encodeDouble(*number);
    } else if (auto text = get<std::string>()) {
        encoder.encodeString(*text);
    } else if (auto elements = array()) {
        encoder.encode(*elements);
    } else if (auto members = dictionary()) {
        auto container = encoder.container();
        for (const auto& [key, member] : *members) {
            container.encode(key, member);
        }
    } else {
        throw json::EncodingError({}, "Invalid type in JSON write");
    }
}

std::optional<ArchivedFontDescriptor> unarchiveFontDescriptor(const std::vector<std::uint8_t>& bytes) {
    return unarchiveRoot(KeyedArchive::read(bytes), ClassNames::fontDescriptor, fontDescriptor);
}

std::optional<ArchivedColor> unarchiveColor(const std::vector<std::uint8_t>& bytes) {
    return unarchiveRoot(KeyedArchive::read(bytes), ClassNames::color, color);
}

std::optional<ArchivedParagraphStyle> unarchiveParagraphStyle(const std::vector<std::uint8_t>& bytes) {
    return unarchiveRoot(KeyedArchive::read(bytes), ClassNames::paragraphStyle, paragraphStyle);
}

std::optional<ArchivedUrl> unarchiveUrl(const std::vector<std::uint8_t>& bytes) {
    return unarchiveRoot(KeyedArchive::read(bytes), ClassNames::url, url);
}

std::optional<AttributedString> unarchiveAttributedString(const std::vector<std::uint8_t>& bytes) {
    return unarchiveRoot(KeyedArchive::read(bytes), ClassNames::attributedString, attributedString);
}

template <> std::optional<ArchivedFontDescriptor> unarchiveBase64(std::string_view text) {
    return copiedBase64With(text, ClassNames::fontDescriptor, fontDescriptor);
}

template <> std::optional<ArchivedColor> unarchiveBase64(std::string_view text) {
    return copiedBase64With(text, ClassNames::color, color);
}

template <> std::optional<ArchivedParagraphStyle> unarchiveBase64(std::string_view text) {
    return copiedBase64With(text, ClassNames::paragraphStyle, paragraphStyle);
}

template <> std::optional<ArchivedUrl> unarchiveBase64(std::string_view text) {
    return copiedBase64With(text, ClassNames::url, url);
}

std::shared_ptr<const AttributedString> unarchiveSharedAttributedString(std::string_view text) {
    return unarchiveBase64With(text, ClassNames::attributedString, attributedString);
}

} // namespace platform
