#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PlatformTests {

// Builds keyed archives with the property-list library, laid out as an archiver lays them out: "$objects" begins
// with "$null", classes are described by objects of their own, and members refer to objects by UID.
class ArchiveBuilder {
public:
    using Uid = std::uint64_t;
    // A member of an archived object; the builder takes over the value.
    struct Member {
        std::string key;
        plist_t value;
    };
    struct Run {
        std::uint64_t length;
        std::uint64_t attributesIndex;
    };

    static constexpr Uid null = 0;

    ArchiveBuilder();
    ~ArchiveBuilder();
    ArchiveBuilder(const ArchiveBuilder&) = delete;
    ArchiveBuilder& operator=(const ArchiveBuilder&) = delete;

    static plist_t reference(Uid uid);
    static plist_t data(std::string_view bytes);

    // Takes over the value and stores it as the next object.
    Uid add(plist_t value);
    Uid string(std::string_view text);
    // Classes: the object's own class first, then its superclasses.
    Uid object(const std::vector<std::string>& classes, std::vector<Member> members);
    // Replaces or adds a member of an object already added, for graphs that refer back.
    void setMember(Uid object, const std::string& key, plist_t value);

    Uid array(const std::vector<Uid>& elements);
    Uid dictionary(const std::vector<std::pair<Uid, Uid>>& entries);
    Uid attributes(const std::vector<std::pair<std::string, Uid>>& entries);

    Uid fontDescriptor(std::string_view postscriptName, double pointSize);
    Uid rgbColor(std::string_view components);
    Uid paragraphStyle(std::int64_t alignment, double minimumLineHeight);
    Uid url(std::string_view relative, Uid base = null);
    // One attribute dictionary over the whole text.
    Uid attributedString(std::string_view text, Uid attributes);
    // Runs given by a run table into a list of attribute dictionaries.
    Uid attributedString(std::string_view text, const std::vector<Uid>& attributes, const std::vector<Run>& runs);

    // The binary property list with "root" in "$top".
    std::vector<std::uint8_t> archive(Uid root) const;
    // The same with top-level entries replaced, added or (with no value) removed, for archives damaged on purpose.
    std::vector<std::uint8_t> archive(Uid root, std::vector<Member> topLevel) const;

    static std::vector<std::uint8_t> binary(plist_t propertyList);
    // The unsigned base-128 form of numbers that run tables use.
    static std::string runTable(const std::vector<Run>& runs);

private:
    Uid classDescription(const std::vector<std::string>& classes);

    plist_t objects_;
};

} // namespace PlatformTests
