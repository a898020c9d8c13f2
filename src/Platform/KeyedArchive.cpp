#include "Platform/KeyedArchive.hpp"

#include "Platform/BinaryPropertyListLimits.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

using Value = KeyedArchive::Value;
using Instance = KeyedArchive::Instance;

constexpr std::string_view archiverName = "NSKeyedArchiver";
constexpr std::string_view nullObject = "$null";
constexpr std::string_view classKey = "$class";

// Text archives are a few kilobytes; these bounds leave room for very long texts and still keep a hostile archive
// from costing more than a moment and some megabytes.
constexpr std::size_t maximumArchiveSize = 16 << 20;
// A keyed archive is flat as a property list: top dictionary, "$objects", an object, a member array, a UID.
constexpr BinaryPropertyListLimits propertyListLimits{.maximumDepth = 16, .maximumNodeCount = 1 << 20};
constexpr std::size_t maximumObjectDepth = 64;
// Objects that several others refer to are resolved once per reference, so the resolved tree is bounded too.
constexpr std::size_t maximumResolvedValues = 1 << 18;
constexpr std::size_t maximumResolvedBytes = 64 << 20;

// Raised wherever the archive turns out damaged; reading turns it into no archive.
struct Unreadable {};

struct PropertyListDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PropertyList = std::unique_ptr<void, PropertyListDeleter>;

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

plist_t require(plist_t node, plist_type type) {
    if (!node || plist_get_node_type(node) != type) {
        throw Unreadable{};
    }
    return node;
}

plist_t member(plist_t dictionary, const char* key) {
    return plist_dict_get_item(dictionary, key);
}

std::string_view stringOf(plist_t node) {
    std::uint64_t length = 0;
    auto text = plist_get_string_ptr(require(node, PLIST_STRING), &length);
    return {text, static_cast<std::size_t>(length)};
}

std::uint64_t uidOf(plist_t node) {
    std::uint64_t index = 0;
    plist_get_uid_val(require(node, PLIST_UID), &index);
    return index;
}

template <class Visit> void forEachEntry(plist_t dictionary, Visit&& visit) {
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    std::unique_ptr<void, FreeDeleter> iteratorOwner(iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        std::unique_ptr<char, FreeDeleter> keyOwner(key);
        if (!key || !value) {
            return;
        }
        visit(std::string_view(key), value);
    }
}

// Walks the elements in order: the parser links them as a list, so fetching each by index would start from the first.
template <class Visit> void forEachElement(plist_t array, Visit&& visit) {
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(array, &iterator);
    std::unique_ptr<void, FreeDeleter> iteratorOwner(iterator);
    while (true) {
        plist_t element = nullptr;
        plist_array_next_item(array, iterator, &element);
        if (!element) {
            return;
        }
        visit(element);
    }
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

Value dataForm(const Instance& instance) {
    auto bytes = instance.member("NS.data");
    if (!bytes) {
        bytes = instance.member("NS.bytes");
    }
    if (!bytes || !bytes->data()) {
        throw Unreadable{};
    }
    return *bytes;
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

// Strings, data, arrays and dictionaries have a plain form; every other object stays an instance.
Value plainForm(Instance instance) {
    if (instance.isKindOf("NSString")) {
        return makeValue(requiredMember<std::string>(instance, "NS.string"));
    }
    if (instance.isKindOf("NSData")) {
        return dataForm(instance);
    }
    if (instance.isKindOf("NSArray")) {
        requiredArray(instance, "NS.objects");
        return *instance.member("NS.objects");
    }
    if (instance.isKindOf("NSDictionary")) {
        return dictionaryForm(instance);
    }
    return makeShared(std::move(instance));
}

// Follows the references from the root. An object is resolved anew for each reference to it, so an object that is
// reached again while it is still being resolved closes a cycle.
class Resolver {
public:
    explicit Resolver(plist_t objects) {
        forEachElement(objects, [this](plist_t object) { objects_.push_back(object); });
        resolving_.assign(objects_.size(), false);
    }

    Value reference(plist_t uid, std::size_t depth) {
        auto index = uidOf(uid);
        if (index >= objects_.size() || resolving_[index] || depth > maximumObjectDepth) {
            throw Unreadable{};
        }
        resolving_[index] = true;
        auto value = object(objects_[index], depth);
        resolving_[index] = false;
        return value;
    }

private:
    Value object(plist_t node, std::size_t depth) {
        if (plist_get_node_type(node) == PLIST_DICT) {
            count(0);
            return instance(node, depth);
        }
        if (plist_get_node_type(node) == PLIST_STRING && stringOf(node) == nullObject) {
            count(0);
            return {};
        }
        return plainValue(node);
    }

    // A member's value: a value stored in place, a reference, or an array of either.
    Value field(plist_t node, std::size_t depth) {
        switch (plist_get_node_type(node)) {
        case PLIST_UID:
            return reference(node, depth + 1);
        case PLIST_ARRAY:
            return array(node, depth + 1);
        default:
            return plainValue(node);
        }
    }

    Value array(plist_t node, std::size_t depth) {
        count(0);
        KeyedArchive::Array elements;
        elements.reserve(plist_array_get_size(node));
        forEachElement(node, [&](plist_t element) { elements.push_back(field(element, depth)); });
        return makeShared(std::move(elements));
    }

    Value plainValue(plist_t node) {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            count(0);
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return makeValue(flag != 0);
        }
        case PLIST_UINT: {
            count(0);
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            // The property list stores signed integers; the parser hands out their bits unsigned.
            return makeValue(static_cast<std::int64_t>(number));
        }
        case PLIST_REAL: {
            count(0);
            double number = 0;
            plist_get_real_val(node, &number);
            return makeValue(number);
        }
        case PLIST_STRING: {
            auto text = stringOf(node);
            count(text.size());
            return makeValue(std::string(text));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            auto bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
            count(length);
            return makeValue(std::vector<std::uint8_t>(bytes, bytes + length));
        }
        default:
            throw Unreadable{};
        }
    }

    Value instance(plist_t node, std::size_t depth) {
        Instance instance{classNames(member(node, classKey.data())), {}};
        forEachEntry(node, [&](std::string_view key, plist_t value) {
            if (key != classKey) {
                instance.members.insert_or_assign(std::string(key), field(value, depth));
            }
        });
        return plainForm(std::move(instance));
    }

    // A class description is read once however many objects name it; each copy still counts against the bounds.
    std::vector<std::string> classNames(plist_t classReference) {
        auto index = uidOf(classReference);
        if (index >= objects_.size()) {
            throw Unreadable{};
        }
        auto found = classNamesByIndex_.find(index);
        if (found == classNamesByIndex_.end()) {
            found = classNamesByIndex_.emplace(index, describedClassNames(objects_[index])).first;
        }
        for (const auto& name : found->second) {
            count(name.size());
        }
        return found->second;
    }

    static std::vector<std::string> describedClassNames(plist_t description) {
        require(description, PLIST_DICT);
        std::vector<std::string> names{std::string(stringOf(member(description, "$classname")))};
        auto classes = member(description, "$classes");
        if (!classes) {
            return names;
        }
        forEachElement(require(classes, PLIST_ARRAY), [&](plist_t element) {
            auto name = stringOf(element);
            if (name != names.front()) {
                names.emplace_back(name);
            }
        });
        return names;
    }

    void count(std::size_t bytes) {
        if (++values_ > maximumResolvedValues || bytes > maximumResolvedBytes - bytes_) {
            throw Unreadable{};
        }
        bytes_ += bytes;
    }

    std::vector<plist_t> objects_;
    std::vector<bool> resolving_;
    std::unordered_map<std::uint64_t, std::vector<std::string>> classNamesByIndex_;
    std::size_t values_ = 0;
    std::size_t bytes_ = 0;
};

Value rootOf(plist_t propertyList) {
    require(propertyList, PLIST_DICT);
    if (stringOf(member(propertyList, "$archiver")) != archiverName) {
        throw Unreadable{};
    }
    auto objects = require(member(propertyList, "$objects"), PLIST_ARRAY);
    auto top = require(member(propertyList, "$top"), PLIST_DICT);
    return Resolver(objects).reference(member(top, "root"), 0);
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
    return std::find(classNames.begin(), classNames.end(), className) != classNames.end();
}

const KeyedArchive::Value* KeyedArchive::Instance::member(std::string_view key) const {
    auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

std::optional<KeyedArchive> KeyedArchive::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > maximumArchiveSize || !propertyListLimits.admits(bytes)) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &parsed);
    PropertyList propertyList(parsed);
    if (!propertyList) {
        return std::nullopt;
    }
    try {
        return KeyedArchive(rootOf(propertyList.get()));
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace platform
