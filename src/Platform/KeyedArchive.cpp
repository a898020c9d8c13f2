#include "Platform/KeyedArchive.hpp"

#include "Platform/BinaryPropertyList.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

using Value = KeyedArchive::Value;
using Instance = KeyedArchive::Instance;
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

template <class T> Value makeValue(T&& content) {
    return Value{std::forward<T>(content)};
}

template <class Container> Value makeShared(Container&& container) {
    return Value{std::make_shared<const std::decay_t<Container>>(std::forward<Container>(container))};
}

const Value& requiredMember(const Instance& instance, std::string_view key) {
    auto value = instance.member(key);
    if (!value) {
        throw Unreadable{};
    }
    return *value;
}

template <class T> const T& requiredMember(const Instance& instance, std::string_view key) {
    auto content = requiredMember(instance, key).get<T>();
    if (!content) {
        throw Unreadable{};
    }
    return *content;
}

const KeyedArchive::Array& requiredArray(const Instance& instance, std::string_view key) {
    return *requiredMember<std::shared_ptr<const KeyedArchive::Array>>(instance, key);
}

// The plain forms take their member's value over: the instance is dropped after.
Value& mutableMember(Instance& instance, std::string_view key) {
    auto found = instance.members.find(key);
    if (found == instance.members.end()) {
        throw Unreadable{};
    }
    return found->second;
}

Value dataForm(Instance& instance) {
    auto found = instance.members.find(std::string_view("NS.data"));
    if (found == instance.members.end()) {
        found = instance.members.find(std::string_view("NS.bytes"));
    }
    if (found == instance.members.end() || !found->second.data()) {
        throw Unreadable{};
    }
    return std::move(found->second);
}

Value dictionaryForm(const Instance& instance) {
    const auto& keys = requiredArray(instance, "NS.keys");
    const auto& objects = requiredArray(instance, "NS.objects");
    if (keys.size() != objects.size()) {
        throw Unreadable{};
    }
    KeyedArchive::Dictionary entries;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        auto key = keys[index].string();
        if (!key) {
            throw Unreadable{};
        }
        entries.insert_or_assign(*key, objects[index]);
    }
    return makeShared(std::move(entries));
}

// Strings, data, arrays and dictionaries have a plain form; every other object stays an instance of its classes.
enum class PlainForm { string, data, array, dictionary, none };

// A class's names and the plain form of its objects, worked out once for every object of the class.
struct ClassDescription {
    std::shared_ptr<const std::vector<std::string>> names;
    PlainForm plainForm = PlainForm::none;
};

PlainForm plainFormOf(const std::vector<std::string>& classNames) {
    auto isKindOf = [&classNames](std::string_view className) {
        return std::find(classNames.begin(), classNames.end(), className) != classNames.end();
    };
    if (isKindOf("NSString")) {
        return PlainForm::string;
    }
    if (isKindOf("NSData")) {
        return PlainForm::data;
    }
    if (isKindOf("NSArray")) {
        return PlainForm::array;
    }
    if (isKindOf("NSDictionary")) {
        return PlainForm::dictionary;
    }
    return PlainForm::none;
}

Value plainForm(Instance instance, const ClassDescription& description) {
    switch (description.plainForm) {
    case PlainForm::string: {
        auto& text = mutableMember(instance, "NS.string");
        if (!text.string()) {
            throw Unreadable{};
        }
        return std::move(text);
    }
    case PlainForm::data:
        return dataForm(instance);
    case PlainForm::array:
        requiredArray(instance, "NS.objects");
        return *instance.member("NS.objects");
    case PlainForm::dictionary:
        return dictionaryForm(instance);
    case PlainForm::none:
        break;
    }
    instance.classNames = description.names;
    return makeShared(std::move(instance));
}

// Follows the references from the root. An object is resolved anew for each reference to it, so an object that is
// reached again while it is still being resolved closes a cycle.
class Resolver {
public:
    Resolver(const BinaryPropertyList& list, const Object& objects)
        : list_(list), objects_(objects), resolving_(objects.count, false) {}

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
        if (object.isString() && BinaryPropertyList::hasText(object, nullObject)) {
            count(0);
            return {};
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
        KeyedArchive::Array elements;
        elements.reserve(object.count);
        for (std::uint64_t position = 0; position < object.count; ++position) {
            elements.push_back(field(list_.element(object, position), depth));
        }
        return makeShared(std::move(elements));
    }

    Value plainValue(const Object& object) {
        switch (object.kind) {
        case Kind::boolean:
            count(0);
            return makeValue(object.integer != 0);
        case Kind::integer:
            count(0);
            // The property list stores signed integers as their bits.
            return makeValue(static_cast<std::int64_t>(object.integer));
        case Kind::real:
            count(0);
            return makeValue(object.real);
        case Kind::asciiString:
        case Kind::utf16String: {
            auto text = BinaryPropertyList::text(object);
            count(text.size());
            return makeValue(std::move(text));
        }
        case Kind::data:
            count(object.contents.size());
            return makeValue(std::vector<std::uint8_t>(object.contents.begin(), object.contents.end()));
        default:
            throw Unreadable{};
        }
    }

    // The class is the first "$class" entry's; every other entry is a member.
    Value instance(const Object& object, std::size_t depth) {
        std::optional<Object> classReference;
        Instance instance;
        for (std::uint64_t position = 0; position < object.count; ++position) {
            auto key = list_.element(object, position);
            if (!BinaryPropertyList::hasText(key, classKey)) {
                auto name = BinaryPropertyList::text(key);
                countBytes(name.size());
                instance.members.insert_or_assign(std::move(name),
                                                  field(list_.element(object, object.count + position), depth));
            } else if (!classReference) {
                classReference = list_.element(object, object.count + position);
            }
        }
        return plainForm(std::move(instance), classDescription(classReference));
    }

    // A class description is read once however many objects name it; each use still counts against the bounds.
    const ClassDescription& classDescription(const std::optional<Object>& classReference) {
        auto index = require(present(classReference), Kind::uid).integer;
        if (index >= objects_.count) {
            throw Unreadable{};
        }
        auto found = classesByIndex_.find(index);
        if (found == classesByIndex_.end()) {
            auto names = describedClassNames(list_.element(objects_, index));
            auto form = plainFormOf(names);
            found = classesByIndex_
                        .emplace(index, ClassDescription{std::make_shared<const std::vector<std::string>>(
                                                             std::move(names)),
                                                         form})
                        .first;
        }
        for (const auto& name : *found->second.names) {
            count(name.size());
        }
        return found->second;
    }

    std::vector<std::string> describedClassNames(const Object& description) const {
        require(description, Kind::dictionary);
        auto [className, classes] = list_.find(description, std::array<std::string_view, 2>{"$classname", "$classes"});
        std::vector<std::string> names{BinaryPropertyList::text(requireString(present(className)))};
        if (!classes) {
            return names;
        }
        require(*classes, Kind::array);
        // Class chains are short; a longer list only grows the names once more.
        constexpr std::uint64_t usualClassCount = 4;
        names.reserve(std::min(classes->count, usualClassCount));
        for (std::uint64_t position = 0; position < classes->count; ++position) {
            auto name = BinaryPropertyList::text(requireString(list_.element(*classes, position)));
            if (name != names.front()) {
                names.push_back(std::move(name));
            }
        }
        return names;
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
    std::vector<bool> resolving_;
    std::unordered_map<std::uint64_t, ClassDescription> classesByIndex_;
    std::size_t values_ = 0;
    std::size_t bytes_ = 0;
};

Value rootOf(const BinaryPropertyList& list) {
    auto top = require(list.top(), Kind::dictionary);
    auto [archiver, objectsEntry, topEntry] =
        list.find(top, std::array<std::string_view, 3>{"$archiver", "$objects", "$top"});
    if (!BinaryPropertyList::hasText(requireString(present(archiver)), archiverName)) {
        throw Unreadable{};
    }
    auto objects = require(present(objectsEntry), Kind::array);
    auto topObjects = require(present(topEntry), Kind::dictionary);
    return Resolver(list, objects).reference(present(list.find(topObjects, "root")), 0);
}

} // namespace

const KeyedArchive::Array* KeyedArchive::Value::array() const {
    auto held = get<std::shared_ptr<const Array>>();
    return held ? held->get() : nullptr;
}

const KeyedArchive::Dictionary* KeyedArchive::Value::dictionary() const {
    auto held = get<std::shared_ptr<const Dictionary>>();
    return held ? held->get() : nullptr;
}

const KeyedArchive::Instance* KeyedArchive::Value::instance() const {
    auto held = get<std::shared_ptr<const Instance>>();
    return held ? held->get() : nullptr;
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
    return std::find(classNames->begin(), classNames->end(), className) != classNames->end();
}

const KeyedArchive::Value* KeyedArchive::Instance::member(std::string_view key) const {
    auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

std::optional<KeyedArchive> KeyedArchive::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > maximumArchiveSize) {
        return std::nullopt;
    }
    auto list = BinaryPropertyList::read(bytes, propertyListLimits);
    if (!list) {
        return std::nullopt;
    }
    try {
        return KeyedArchive(rootOf(*list));
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace platform
