/*
 * Builds keyed archives for tests, one object at a time. Every value goes into a single "$objects"
 * array that the builder owns, and its index there is the UID by which other objects refer to it.
 * The helpers for collections, fonts, colours, paragraph styles, URLs and attributed strings add
 * the objects they need and return the UID of the outermost one. archive() wraps a copy of the
 * array in a complete property list, so a builder can go on growing and be archived again.
 */
#include "Platform/Support/ArchiveBuilder.hpp"

namespace PlatformTests {

namespace {

plist_t stringList(const std::vector<std::string>& texts) {
    auto list = plist_new_array();
    for (const auto& text : texts) {
        plist_array_append_item(list, plist_new_string(text.c_str()));
    }
    return list;
}

// Holds references and not the objects themselves, so one object may appear several times or in
// several lists.
plist_t referenceList(const std::vector<ArchiveBuilder::Uid>& uids) {
    auto list = plist_new_array();
    for (auto uid : uids) {
        plist_array_append_item(list, ArchiveBuilder::reference(uid));
    }
    return list;
}

// Writes seven bits a byte, lowest first, with the high bit set on each byte but the last. 300
// gives 0xAC 0x02: its low seven bits are 0x2C, and 2 remains. The loop runs at least once, so
// zero still gives one byte.
void appendNumber(std::string& bytes, std::uint64_t number) {
    do {
        auto group = static_cast<char>(number & 0x7F);
        number >>= 7;
        bytes.push_back(number ? static_cast<char>(group | 0x80) : group);
    } while (number);
}

} // namespace

ArchiveBuilder::ArchiveBuilder() : objects_(plist_new_array()) {
    // Has to be the first object added, because the constant null stands for index 0.
    add(plist_new_string("$null"));
}

ArchiveBuilder::~ArchiveBuilder() {
    // Frees the added values as well, since the array took them over.
    plist_free(objects_);
}

plist_t ArchiveBuilder::reference(Uid uid) {
    return plist_new_uid(uid);
}

plist_t ArchiveBuilder::data(std::string_view bytes) {
    // The length is passed along, so zero bytes within the data are kept.
    return plist_new_data(bytes.data(), bytes.size());
}

ArchiveBuilder::Uid ArchiveBuilder::add(plist_t value) {
    plist_array_append_item(objects_, value);
    // The new value is the last item, so its index is the size less one: the first value added
    // after construction gets 1.
    return plist_array_get_size(objects_) - 1;
}

ArchiveBuilder::Uid ArchiveBuilder::string(std::string_view text) {
    // The library wants a terminated string, which a view need not be, hence the copy. Text after
    // an embedded zero byte is lost.
    return add(plist_new_string(std::string(text).c_str()));
}

ArchiveBuilder::Uid ArchiveBuilder::classDescription(const std::vector<std::string>& classes) {
    auto description = plist_new_dict();
    // The list must not be empty, as its first entry names the class.
    plist_dict_set_item(description, "$classname", plist_new_string(classes.front().c_str()));
    plist_dict_set_item(description, "$classes", stringList(classes));
    return add(description);
}

ArchiveBuilder::Uid ArchiveBuilder::object(const std::vector<std::string>& classes, std::vector<Member> members) {
    auto object = plist_new_dict();
    for (auto& member : members) {
        plist_dict_set_item(object, member.key.c_str(), member.value);
    }
    // The object is added before its class description, so on a new builder it gets UID 1 and the
    // description 2. The array holds this same node, so "$class" can still be set on it
    // afterwards.
    auto uid = add(object);
    plist_dict_set_item(object, "$class", reference(classDescription(classes)));
    return uid;
}

void ArchiveBuilder::setMember(Uid object, const std::string& key, plist_t value) {
    // The UID must be one already handed out. The array keeps ownership of the object, which is
    // changed in place.
    plist_dict_set_item(plist_array_get_item(objects_, static_cast<std::uint32_t>(object)), key.c_str(), value);
}

ArchiveBuilder::Uid ArchiveBuilder::array(const std::vector<Uid>& elements) {
    return object({"NSArray", "NSObject"}, {{"NS.objects", referenceList(elements)}});
}

ArchiveBuilder::Uid ArchiveBuilder::dictionary(const std::vector<std::pair<Uid, Uid>>& entries) {
    std::vector<Uid> keys;
    std::vector<Uid> values;
    // Keys and values go into two lists in the same order, as their positions are what pairs them.
    for (auto [key, value] : entries) {
        keys.push_back(key);
        values.push_back(value);
    }
    return object({"NSDictionary", "NSObject"},
                  {{"NS.keys", referenceList(keys)}, {"NS.objects", referenceList(values)}});
}

ArchiveBuilder::Uid ArchiveBuilder::attributes(const std::vector<std::pair<std::string, Uid>>& entries) {
    std::vector<std::pair<Uid, Uid>> references;
    for (const auto& [key, value] : entries) {
        references.emplace_back(string(key), value);
    }
    return dictionary(references);
}

ArchiveBuilder::Uid ArchiveBuilder::fontDescriptor(std::string_view postscriptName, double pointSize) {
    // The size comes first in both lists, which pairs each attribute name with its value.
    auto fontAttributes =
        object({"NSMutableDictionary", "NSDictionary", "NSObject"},
               {{"NS.keys", referenceList({string("NSFontSizeAttribute"), string("NSFontNameAttribute")})},
                {"NS.objects", referenceList({add(plist_new_real(pointSize)), string(postscriptName)})}});
    return object({"NSFontDescriptor", "NSObject"}, {{"NSFontDescriptorAttributes", reference(fontAttributes)}});
}

ArchiveBuilder::Uid ArchiveBuilder::rgbColor(std::string_view components) {
    std::string text(components);
    // The stored bytes include a terminating zero, so "1 0 0" becomes six bytes.
    text.push_back('\0');
    return object({"NSColor", "NSObject"}, {{"NSColorSpace", plist_new_uint(1)}, {"NSRGB", data(text)}});
}

ArchiveBuilder::Uid ArchiveBuilder::paragraphStyle(std::int64_t alignment, double minimumLineHeight) {
    // The alignment is stored unsigned, so a negative one wraps: -1 becomes the largest 64-bit
    // value.
    return object({"NSMutableParagraphStyle", "NSParagraphStyle", "NSObject"},
                  {{"NSAlignment", plist_new_uint(static_cast<std::uint64_t>(alignment))},
                   {"NSMinLineHeight", plist_new_real(minimumLineHeight)},
                   {"NSTabStops", reference(null)}});
}

ArchiveBuilder::Uid ArchiveBuilder::url(std::string_view relative, Uid base) {
    return object({"NSURL", "NSObject"}, {{"NS.base", reference(base)}, {"NS.relative", reference(string(relative))}});
}

ArchiveBuilder::Uid ArchiveBuilder::attributedString(std::string_view text, Uid attributes) {
    return object({"NSAttributedString", "NSObject"},
                  {{"NSString", reference(string(text))}, {"NSAttributes", reference(attributes)}});
}

ArchiveBuilder::Uid ArchiveBuilder::attributedString(std::string_view text, const std::vector<Uid>& attributes,
                                                     const std::vector<Run>& runs) {
    // The runs are kept as bytes in a data object of their own, and each run picks its attributes
    // by index into the list given here, not by UID.
    auto table = object({"NSMutableData", "NSData", "NSObject"}, {{"NS.data", data(runTable(runs))}});
    auto mutableText = object({"NSMutableString", "NSString", "NSObject"},
                              {{"NS.string", plist_new_string(std::string(text).c_str())}});
    return object({"NSAttributedString", "NSObject"}, {{"NSString", reference(mutableText)},
                                                       {"NSAttributes", reference(array(attributes))},
                                                       {"NSAttributeInfo", reference(table)}});
}

std::vector<std::uint8_t> ArchiveBuilder::archive(Uid root) const {
    return archive(root, {});
}

std::vector<std::uint8_t> ArchiveBuilder::archive(Uid root, std::vector<Member> topLevel) const {
    auto propertyList = plist_new_dict();
    plist_dict_set_item(propertyList, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(propertyList, "$version", plist_new_uint(100000));
    auto top = plist_new_dict();
    plist_dict_set_item(top, "root", reference(root));
    plist_dict_set_item(propertyList, "$top", top);
    // A copy, because the property list is freed below while the builder keeps its own objects.
    plist_dict_set_item(propertyList, "$objects", plist_copy(objects_));
    // Applied after the standard entries so that they can be overridden: a "$top" entry without a
    // value drops "$top" altogether.
    for (auto& entry : topLevel) {
        if (entry.value) {
            plist_dict_set_item(propertyList, entry.key.c_str(), entry.value);
        } else {
            plist_dict_remove_item(propertyList, entry.key.c_str());
        }
    }
    auto bytes = binary(propertyList);
    // Also frees the values passed in topLevel, which the property list took over.
    plist_free(propertyList);
    return bytes;
}

std::vector<std::uint8_t> ArchiveBuilder::binary(plist_t propertyList) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(propertyList, &bytes, &length);
    // Copied out before the library's buffer is released. The property list itself remains the
    // caller's to free.
    std::vector<std::uint8_t> result(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return result;
}

// Each run is its length followed by its attributes index: the runs {5, 0} and {300, 1} give 05 00
// AC 02 01.
std::string ArchiveBuilder::runTable(const std::vector<Run>& runs) {
    std::string bytes;
    for (auto run : runs) {
        appendNumber(bytes, run.length);
        appendNumber(bytes, run.attributesIndex);
    }
    return bytes;
}

} // namespace PlatformTests
