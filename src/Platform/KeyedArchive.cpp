#include "Platform/KeyedArchive.hpp"

#include "Platform/Base64.hpp"
#include "Platform/BinaryPropertyList.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

using Value = KeyedArchive::Value;
using Instance = KeyedArchive::Instance;
using Member = KeyedArchive::Member;
using Object = BinaryPropertyList::Object;
using Kind = BinaryPropertyList::Kind;

constexpr std::string_view archiverName = "NSKeyedArchiver";
constexpr std::string_view nullObject = "$null";
constexpr std::string_view classKey = "$class";

// Text archives are a few kilobytes; these bounds leave room for very long texts and still keep a hostile archive
// from costing more than a moment and some megabytes.
constexpr std::size_t maximumArchiveSize = 16 << 20;
constexpr std::size_t maximumObjectDepth = 64;
// Objects that several others refer to are resolved once per reference, so the resolved tree is bounded too.
constexpr std::size_t maximumResolvedValues = 1 << 18;
constexpr std::size_t maximumResolvedBytes = 64 << 20;
// A keyed archive is flat as a property list: top dictionary, "$objects", an object, a member array, a UID.
constexpr BinaryPropertyList::Limits propertyListLimits{
    .maximumDepth = 16, .maximumNodeCount = 1 << 20, .maximumByteCount = maximumResolvedBytes};

// Raised wherever the archive turns out damaged; reading turns it into no archive.
struct Unreadable {};

const Object& present(const std::optional<Object>& object) {
    if (!object) {
        throw Unreadable{};
    }
    return *object;
}

const Object& require(const Object& object, Kind kind) {
    if (object.kind != kind) {
        throw Unreadable{};
    }
    return object;
}

const Object& requireString(const Object& object) {
    if (!object.isString()) {
        throw Unreadable{};
    }
    return object;
}

template <class T> std::span<T> allocate(std::pmr::memory_resource& memory, std::size_t count) {
    return {static_cast<T*>(memory.allocate(count * sizeof(T), alignof(T))), count};
}

const KeyedArchive::Array& requiredArray(const KeyedArchive::Dictionary& members, std::string_view key) {
    auto value = members.find(key);
    if (!value || !value->array()) {
        throw Unreadable{};
    }
    return *value->array();
}

// Sorts the members by key and keeps the last of each key, as assigning them one after the other to a map would.
KeyedArchive::Dictionary keyed(std::span<Member> members) {
    // Objects have a handful of members, which insertion places without the buffer that a stable sort allocates.
    constexpr std::size_t insertionLimit = 16;
    if (members.size() <= insertionLimit) {
        for (std::size_t next = 1; next < members.size(); ++next) {
            auto member = members[next];
            auto place = next;
            for (; place > 0 && member.key < members[place - 1].key; --place) {
                members[place] = members[place - 1];
            }
            members[place] = member;
        }
    } else {
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& left, const Member& right) { return left.key < right.key; });
    }
    auto kept = members.begin();
    for (auto member = members.begin(); member != members.end(); ++member) {
        if (std::next(member) == members.end() || std::next(member)->key != member->key) {
            *kept++ = *member;
        }
    }
    return {{members.begin(), kept}};
}

// Strings, data, arrays and dictionaries have a plain form; every other object stays an instance of its classes. A
// class that is a kind of several of them takes the first in this order.
enum class PlainForm { string, data, array, dictionary, none };

// A class's names and the plain form of its objects, worked out once for every object of the class.
struct ClassDescription {
    std::span<const std::string_view> names;
    PlainForm plainForm = PlainForm::none;
};

// The four class names differ in length, so one comparison tells each name.
PlainForm plainFormOfName(std::string_view className) {
    switch (className.size()) {
    case std::string_view("NSString").size():
        return className == "NSString" ? PlainForm::string : PlainForm::none;
    case std::string_view("NSData").size():
        return className == "NSData" ? PlainForm::data : PlainForm::none;
    case std::string_view("NSArray").size():
        return className == "NSArray" ? PlainForm::array : PlainForm::none;
    case std::string_view("NSDictionary").size():
        return className == "NSDictionary" ? PlainForm::dictionary : PlainForm::none;
    default:
        return PlainForm::none;
    }
}

PlainForm plainFormOf(std::span<const std::string_view> classNames) {
    auto form = PlainForm::none;
    for (auto className : classNames) {
        form = std::min(form, plainFormOfName(className));
    }
    return form;
}

// Follows the references from the root. An object is resolved anew for each reference to it, so an object that is
// reached again while it is still being resolved closes a cycle. The tree goes into the archive's memory.
class Resolver {
public:
    Resolver(const BinaryPropertyList& list, const Object& objects, std::pmr::memory_resource& memory)
        : list_(list), objects_(objects), memory_(memory), resolving_(objects.count, false, &memory),
          classesByIndex_(objects.count, nullptr, &memory) {}

    Value reference(const Object& uid, std::size_t depth) {
        auto index = require(uid, Kind::uid).integer;
        if (index >= objects_.count || resolving_[index] || depth > maximumObjectDepth) {
            throw Unreadable{};
        }
        resolving_[index] = true;
        auto value = object(list_.element(objects_, index), depth);
        resolving_[index] = false;
        return value;
    }

private:
    Value object(const Object& object, std::size_t depth) {
        if (object.kind == Kind::dictionary) {
            count(0);
            return instance(object, depth);
        }
        if (object.isString()) {
            auto text = this->text(object);
            if (text == nullObject) {
                count(0);
                return {};
            }
            return string(text);
        }
        return plainValue(object);
    }

    // A member's value: a value stored in place, a reference, or an array of either.
    Value field(const Object& object, std::size_t depth) {
        switch (object.kind) {
        case Kind::uid:
            return reference(object, depth + 1);
        case Kind::array:
            return array(object, depth + 1);
        default:
            return plainValue(object);
        }
    }

    Value array(const Object& object, std::size_t depth) {
        count(0);
        auto elements = allocate<Value>(memory_, object.count);
        for (std::uint64_t position = 0; position < object.count; ++position) {
            std::construct_at(&elements[position], field(list_.element(object, position), depth));
        }
        return {KeyedArchive::Array(elements)};
    }

    Value plainValue(const Object& object) {
        switch (object.kind) {
        case Kind::boolean:
            count(0);
            return {object.integer != 0};
        case Kind::integer:
            count(0);
            // The property list stores signed integers as their bits.
            return {static_cast<std::int64_t>(object.integer)};
        case Kind::real:
            count(0);
            return {object.real};
        case Kind::asciiString:
        case Kind::utf16String:
            return string(text(object));
        case Kind::data:
            count(object.contents.size());
            return {KeyedArchive::Data(object.contents)};
        default:
            throw Unreadable{};
        }
    }

    Value string(std::string_view text) {
        count(text.size());
        return {text};
    }

    // The class is the first "$class" entry's; every other entry is a member.
    Value instance(const Object& object, std::size_t depth) {
        std::optional<Object> classReference;
        auto members = allocate<Member>(memory_, object.count);
        std::size_t memberCount = 0;
        for (std::uint64_t position = 0; position < object.count; ++position) {
            auto name = text(list_.element(object, position));
            if (name != classKey) {
                countBytes(name.size());
                std::construct_at(&members[memberCount++],
                                  Member{name, field(list_.element(object, object.count + position), depth)});
            } else if (!classReference) {
                classReference = list_.element(object, object.count + position);
            }
        }
        return plainForm(keyed(members.first(memberCount)), classDescription(classReference));
    }

    // The plain forms take their member's value over: the instance is dropped.
    Value plainForm(const KeyedArchive::Dictionary& members, const ClassDescription& description) {
        switch (description.plainForm) {
        case PlainForm::string: {
            auto text = members.find("NS.string");
            if (!text || !text->string()) {
                throw Unreadable{};
            }
            return *text;
        }
        case PlainForm::data: {
            auto data = members.find("NS.data");
            if (!data) {
                data = members.find("NS.bytes");
            }
            if (!data || !data->data()) {
                throw Unreadable{};
            }
            return *data;
        }
        case PlainForm::array:
            return {requiredArray(members, "NS.objects")};
        case PlainForm::dictionary:
            return dictionaryForm(members);
        case PlainForm::none:
            break;
        }
        auto instance = allocate<Instance>(memory_, 1).data();
        std::construct_at(instance, Instance{description.names, members});
        return {static_cast<const Instance*>(instance)};
    }

    Value dictionaryForm(const KeyedArchive::Dictionary& members) {
        const auto& keys = requiredArray(members, "NS.keys");
        const auto& objects = requiredArray(members, "NS.objects");
        if (keys.size() != objects.size()) {
            throw Unreadable{};
        }
        auto entries = allocate<Member>(memory_, keys.size());
        for (std::size_t index = 0; index < keys.size(); ++index) {
            auto key = keys[index].string();
            if (!key) {
                throw Unreadable{};
            }
            std::construct_at(&entries[index], Member{*key, objects[index]});
        }
        return {keyed(entries)};
    }

    // A class description is read once however many objects name it; each use still counts against the bounds.
    const ClassDescription& classDescription(const std::optional<Object>& classReference) {
        auto index = require(present(classReference), Kind::uid).integer;
        if (index >= objects_.count) {
            throw Unreadable{};
        }
        auto& description = classesByIndex_[index];
        if (!description) {
            auto names = describedClassNames(list_.element(objects_, index));
            description = std::construct_at(allocate<ClassDescription>(memory_, 1).data(),
                                            ClassDescription{names, plainFormOf(names)});
        }
        for (auto name : description->names) {
            count(name.size());
        }
        return *description;
    }

    std::span<const std::string_view> describedClassNames(const Object& description) {
        require(description, Kind::dictionary);
        auto [className, classes] = list_.find(description, std::array<std::string_view, 2>{"$classname", "$classes"});
        auto name = text(requireString(present(className)));
        if (!classes) {
            auto names = allocate<std::string_view>(memory_, 1);
            names[0] = name;
            return names;
        }
        require(*classes, Kind::array);
        auto names = allocate<std::string_view>(memory_, classes->count + 1);
        names[0] = name;
        std::size_t nameCount = 1;
        for (std::uint64_t position = 0; position < classes->count; ++position) {
            auto superclass = text(requireString(list_.element(*classes, position)));
            if (superclass != name) {
                names[nameCount++] = superclass;
            }
        }
        return names.first(nameCount);
    }

    // ASCII texts stay in place; UTF-16 texts are converted into the archive's memory.
    std::string_view text(const Object& string) {
        if (auto inPlace = BinaryPropertyList::textInPlace(string)) {
            return *inPlace;
        }
        auto converted = BinaryPropertyList::text(string);
        auto characters = allocate<char>(memory_, converted.size());
        std::copy(converted.begin(), converted.end(), characters.begin());
        return {characters.data(), characters.size()};
    }

    void count(std::size_t bytes) {
        if (++values_ > maximumResolvedValues) {
            throw Unreadable{};
        }
        countBytes(bytes);
    }

    // Member names count too: an object resolved once per reference copies them each time.
    void countBytes(std::size_t bytes) {
        if (bytes > maximumResolvedBytes - bytes_) {
            throw Unreadable{};
        }
        bytes_ += bytes;
    }

    const BinaryPropertyList& list_;
    Object objects_;
    std::pmr::memory_resource& memory_;
    std::pmr::vector<bool> resolving_;
    // By the index of the class's object, a pointer for every object: looking one up costs no hashing.
    std::pmr::vector<const ClassDescription*> classesByIndex_;
    std::size_t values_ = 0;
    std::size_t bytes_ = 0;
};

Value rootOf(const BinaryPropertyList& list, std::pmr::memory_resource& memory) {
    auto top = require(list.top(), Kind::dictionary);
    auto [archiver, objectsEntry, topEntry] =
        list.find(top, std::array<std::string_view, 3>{"$archiver", "$objects", "$top"});
    if (!BinaryPropertyList::hasText(requireString(present(archiver)), archiverName)) {
        throw Unreadable{};
    }
    auto objects = require(present(objectsEntry), Kind::array);
    auto topObjects = require(present(topEntry), Kind::dictionary);
    return Resolver(list, objects, memory).reference(present(list.find(topObjects, "root")), 0);
}

// The copy and the tree of a usual archive take a few times the archive's size; more memory is added as they grow.
std::size_t expectedMemorySize(std::size_t archiveSize) {
    constexpr std::size_t treeToArchive = 4;
    constexpr std::size_t least = 256;
    return treeToArchive * archiveSize + least;
}

} // namespace

// Objects have a handful of members and a reader looks up a few of them: comparing the keys' lengths first is
// quicker than a binary search, which must compare characters at every step.
const KeyedArchive::Value* KeyedArchive::Dictionary::find(std::string_view key) const {
    auto found =
        std::find_if(members.begin(), members.end(), [key](const Member& member) { return member.key == key; });
    return found != members.end() ? &found->value : nullptr;
}

const KeyedArchive::Instance* KeyedArchive::Value::instance() const {
    auto held = get<const Instance*>();
    return held ? *held : nullptr;
}

std::optional<double> KeyedArchive::Value::number() const {
    if (auto integer = get<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (auto real = get<double>()) {
        return *real;
    }
    return std::nullopt;
}

bool KeyedArchive::Instance::isKindOf(std::string_view className) const {
    return std::find(classNames.begin(), classNames.end(), className) != classNames.end();
}

std::optional<KeyedArchive> KeyedArchive::read(std::span<const std::uint8_t> bytes) {
    return readWritten(bytes.size(), [bytes](std::span<std::uint8_t> copy) {
        std::copy(bytes.begin(), bytes.end(), copy.begin());
        return true;
    });
}

std::optional<KeyedArchive> KeyedArchive::readBase64(std::string_view text) {
    auto size = decodedBase64Size(text);
    if (!size) {
        return std::nullopt;
    }
    return readWritten(*size, [text](std::span<std::uint8_t> bytes) { return decodeBase64(text, bytes); });
}

// The tree keeps the archive's ASCII texts and data in place, in bytes that live with it.
template <class Write> std::optional<KeyedArchive> KeyedArchive::readWritten(std::size_t size, Write write) {
    if (size > maximumArchiveSize) {
        return std::nullopt;
    }
    auto memory = std::make_unique<std::pmr::monotonic_buffer_resource>(expectedMemorySize(size));
    auto bytes = allocate<std::uint8_t>(*memory, size);
    if (!write(bytes)) {
        return std::nullopt;
    }
    auto list = BinaryPropertyList::read(bytes, propertyListLimits, memory.get());
    if (!list) {
        return std::nullopt;
    }
    try {
        auto root = rootOf(*list, *memory);
        return KeyedArchive(std::move(memory), root);
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace platform
