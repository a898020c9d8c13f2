/*
 * Wraps libplist's node trees in a value type, so that a test can write a property list as one
 * nested expression and derive variants of it. Factory functions make the leaves, the container
 * factories and the deriving methods deep-copy what they are given, and serialization turns the
 * finished tree into bytes or a file. The free functions at the end give ready request
 * dictionaries that a test can alter through the deriving methods.
 */
#pragma once

// Builds property-list files inline for tests, in the XML or the binary form.

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace fixture {

enum class PlistFormat { xml, binary };

inline const char* formatName(PlistFormat format) {
    return format == PlistFormat::xml ? "xml" : "binary";
}

// Copying a Plist shares its node rather than duplicating the tree. That stays unnoticed because
// no public method changes a node once it has been handed out: a change is made on a fresh copy.
class Plist {
public:
    static Plist text(const std::string& value) { return Plist(plist_new_string(value.c_str())); }
    static Plist integer(std::int64_t value) { return Plist(plist_new_uint(static_cast<std::uint64_t>(value))); }
    static Plist real(double value) { return Plist(plist_new_real(value)); }
    static Plist boolean(bool value) { return Plist(plist_new_bool(value ? 1 : 0)); }
    // The length is passed along, so bytes after a NUL are kept, whereas text stops at the first
    // NUL.
    static Plist data(const std::string& bytes) {
        return Plist(plist_new_data(bytes.data(), static_cast<std::uint64_t>(bytes.size())));
    }

    static Plist array(std::initializer_list<Plist> elements) {
        Plist result(plist_new_array());
        for (const auto& element : elements) {
            // The array takes ownership of the node appended and frees it with itself. The
            // element's own Plist frees its node too, so appending it without a copy would free it
            // twice.
            plist_array_append_item(result.node(), plist_copy(element.node()));
        }
        return result;
    }

    static Plist dictionary(std::initializer_list<std::pair<std::string, Plist>> members) {
        Plist result(plist_new_dict());
        for (const auto& [key, value] : members) {
            // Setting a key again replaces its value, so of two members with the same key the
            // later one stays.
            plist_dict_set_item(result.node(), key.c_str(), plist_copy(value.node()));
        }
        return result;
    }

    // A copy of this dictionary with one more member, or with the member replaced.
    Plist with(const std::string& key, const Plist& value) const {
        Plist result(plist_copy(node()));
        plist_dict_set_item(result.node(), key.c_str(), plist_copy(value.node()));
        return result;
    }

    // A copy of this dictionary without the member.
    Plist without(const std::string& key) const {
        Plist result(plist_copy(node()));
        plist_dict_remove_item(result.node(), key.c_str());
        return result;
    }

    std::string serialized(PlistFormat format) const {
        char* bytes = nullptr;
        std::uint32_t length = 0;
        if (format == PlistFormat::xml) {
            plist_to_xml(node(), &bytes, &length);
        } else {
            plist_to_bin(node(), &bytes, &length);
        }
        // The length is needed because the binary form may hold NUL bytes. The string copies the
        // bytes, so libplist's buffer can be freed right after.
        std::string result(bytes, length);
        std::free(bytes);
        return result;
    }

    void write(const std::filesystem::path& path, PlistFormat format) const {
        // The stream is a temporary, so the file is flushed and closed before this returns and can
        // be read at once. An existing file is overwritten.
        std::ofstream(path, std::ios::binary) << serialized(format);
    }

private:
    explicit Plist(plist_t node) : node_(node, plist_free) {}
    plist_t node() const { return node_.get(); }

    // plist_t is a void pointer, so the deleter given in the constructor is what frees the whole
    // tree, once the last Plist sharing it is gone.
    std::shared_ptr<void> node_;
};

// The directives of an artboards request with every key the plugin writes.
inline Plist artboardDirectives() {
    return Plist::dictionary({
        {"path", Plist::text("/Users/ada/Design/App.sketch")},
        {"temporaryPath", Plist::text("/tmp/App copy.sketch")},
        {"shareId", Plist::text("share-1")},
        {"sourceFileName", Plist::text("App.sketch")},
        {"sketchtoolPath", Plist::text("/Applications/Sketch.app/Contents/MacOS/sketchtool")},
        {"version", Plist::text("99.1")},
        {"type", Plist::text("artboards")},
        {"artboardIds", Plist::array({Plist::text("A1"), Plist::text("A2")})},
        {"pageIds", Plist::array({Plist::text("P1")})},
        {"artboardNames", Plist::dictionary({{"A1", Plist::text("Home")}, {"A2", Plist::text("Settings")}})},
        {"artboardSizes",
         Plist::array({Plist::dictionary({{"width", Plist::integer(375)}, {"height", Plist::real(812.5)}})})},
        {"containsArtboard", Plist::boolean(true)},
    });
}

// The smallest directives of the kind: document, sketchtool and version.
inline Plist minimalDirectives(const std::string& kind) {
    return Plist::dictionary({
        {"path", Plist::text("/Users/ada/Design/App.sketch")},
        {"sketchtoolPath", Plist::text("/Applications/Sketch.app/Contents/MacOS/sketchtool")},
        {"version", Plist::text("100")},
        {"type", Plist::text(kind)},
    });
}

} // namespace fixture
