#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A keyed archive: an object graph stored as a binary property list whose "$objects" array holds the objects, which
// refer to each other by UID, and whose "$top" dictionary names the root. Reading resolves every reference from the
// root on into a tree of values. Archives come from documents and are not trusted: a damaged property list, a
// dangling or cyclic reference, or a graph that unfolds too deep or too large makes the archive unreadable.
class KeyedArchive {
public:
    struct Instance;
    struct Value;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;

    // One resolved value. Strings, data, arrays and dictionaries that were archived as objects of the platform's
    // string, data, array and dictionary classes come out in these plain forms; the archive's null is the monostate.
    struct Value {
        std::variant<std::monostate, bool, std::int64_t, double, std::string, std::vector<std::uint8_t>,
                     std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>, std::shared_ptr<const Instance>>
            storage;

        template <class T> const T* get() const { return std::get_if<T>(&storage); }
        bool isNull() const { return std::holds_alternative<std::monostate>(storage); }
        const std::string* string() const { return get<std::string>(); }
        const std::vector<std::uint8_t>* data() const { return get<std::vector<std::uint8_t>>(); }
        const Array* array() const;
        const Dictionary* dictionary() const;
        const Instance* instance() const;
        // An integer or a real, as a real.
        std::optional<double> number() const;
    };

    // An archived object of any other class: its class names, the object's own class first, then the superclasses
    // the archive lists, and its members.
    struct Instance {
        // Shared by every instance of the class in the archive.
        std::shared_ptr<const std::vector<std::string>> classNames;
        Dictionary members;

        const std::string& className() const { return classNames->front(); }
        bool isKindOf(std::string_view className) const;
        const Value* member(std::string_view key) const;
    };

    // Nothing when the bytes are no keyed archive or the archive is unreadable.
    static std::optional<KeyedArchive> read(std::span<const std::uint8_t> bytes);

    // The root object, "$top" → "root".
    const Value& root() const { return root_; }

private:
    explicit KeyedArchive(Value root) : root_(std::move(root)) {}
    Value root_;
};

} // namespace platform
