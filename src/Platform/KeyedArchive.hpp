#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace platform {

// A keyed archive: an object graph stored as a binary property list whose "$objects" array holds the objects, which
// refer to each other by UID, and whose "$top" dictionary names the root. Reading resolves every reference from the
// root on into a tree of values. Archives come from documents and are not trusted: a damaged property list, a
// dangling or cyclic reference, or a graph that unfolds too deep or too large makes the archive unreadable.
//
// The tree is held by the archive: its texts, data and containers are views into memory the archive owns, valid
// while the archive lives.
class KeyedArchive {
public:
    struct Instance;
    struct Member;
    struct Value;
    using Array = std::span<const Value>;
    using Data = std::span<const std::uint8_t>;

    // Members in the order of their keys, each key once.
    struct Dictionary {
        std::span<const Member> members;

        const Value* find(std::string_view key) const;
    };

    // One resolved value. Strings, data, arrays and dictionaries that were archived as objects of the platform's
    // string, data, array and dictionary classes come out in these plain forms; the archive's null is the monostate.
    struct Value {
        std::variant<std::monostate, bool, std::int64_t, double, std::string_view, Data, Array, Dictionary,
                     const Instance*>
            storage;

        template <class T> const T* get() const { return std::get_if<T>(&storage); }
        bool isNull() const { return std::holds_alternative<std::monostate>(storage); }
        const std::string_view* string() const { return get<std::string_view>(); }
        const Data* data() const { return get<Data>(); }
        const Array* array() const { return get<Array>(); }
        const Dictionary* dictionary() const { return get<Dictionary>(); }
        const Instance* instance() const;
        // An integer or a real, as a real.
        std::optional<double> number() const;
    };

    struct Member {
        std::string_view key;
        Value value;
    };

    // An archived object of any other class: its class names, the object's own class first, then the superclasses
    // the archive lists, and its members.
    struct Instance {
        // Shared by every instance of the class in the archive.
        std::span<const std::string_view> classNames;
        Dictionary members;

        std::string_view className() const { return classNames.front(); }
        bool isKindOf(std::string_view className) const;
        const Value* member(std::string_view key) const { return members.find(key); }
    };

    // Nothing when the bytes are no keyed archive or the archive is unreadable.
    static std::optional<KeyedArchive> read(std::span<const std::uint8_t> bytes);
    // The same, read from the Base64 text of the archive, which is decoded straight into the archive's memory;
    // nothing when the text is no Base64 either.
    static std::optional<KeyedArchive> readBase64(std::string_view text);

    // The root object, "$top" → "root".
    const Value& root() const { return root_; }

private:
    // Reads the archive whose bytes `write` puts into the memory given to it.
    template <class Write> static std::optional<KeyedArchive> readWritten(std::size_t size, Write write);

    KeyedArchive(std::unique_ptr<std::pmr::monotonic_buffer_resource> memory, Value root)
        : memory_(std::move(memory)), root_(root) {}

    // Everything the tree refers to: the archive's bytes, texts converted from UTF-16, and the containers.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> memory_;
    Value root_;
};

} // namespace platform
