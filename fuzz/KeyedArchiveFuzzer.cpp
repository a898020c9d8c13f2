// The keyed-archive reader and the platform objects read from archives: fonts, colours, paragraph styles, URLs and
// attributed strings.

#include "FuzzTarget.hpp"

#include "Platform/ArchivedObjects.hpp"
#include "Platform/KeyedArchive.hpp"

#include <numeric>
#include <vector>

namespace {

using platform::KeyedArchive;

std::size_t byteSum(std::string_view text) {
    return std::accumulate(text.begin(), text.end(), std::size_t{0},
                           [](std::size_t sum, char character) { return sum + static_cast<unsigned char>(character); });
}

std::size_t visit(const KeyedArchive::Value& value);

std::size_t visit(const KeyedArchive::Dictionary& dictionary) {
    std::size_t sum = 0;
    for (const auto& member : dictionary.members) {
        sum += byteSum(member.key) + visit(member.value);
    }
    return sum;
}

// Reads every byte of every text and data in the tree, so that a view into memory the archive does not own, or no
// longer owns once the bytes it was read from are gone, shows to the sanitizer.
std::size_t visit(const KeyedArchive::Value& value) {
    if (auto text = value.string()) {
        return byteSum(*text);
    }
    if (auto data = value.data()) {
        return std::accumulate(data->begin(), data->end(), std::size_t{0});
    }
    if (auto array = value.array()) {
        std::size_t sum = 0;
        for (const auto& element : *array) {
            sum += visit(element);
        }
        return sum;
    }
    if (auto dictionary = value.dictionary()) {
        return visit(*dictionary);
    }
    if (auto instance = value.instance()) {
        std::size_t sum = visit(instance->members);
        for (auto className : instance->classNames) {
            sum += byteSum(className);
        }
        return sum;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view text) {
        std::optional<KeyedArchive> archive;
        {
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            archive = KeyedArchive::read(bytes);
        }
        if (archive) {
            visit(archive->root());
        }
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::unarchiveFontDescriptor(bytes);
        platform::unarchiveColor(bytes);
        platform::unarchiveParagraphStyle(bytes);
        platform::unarchiveUrl(bytes);
        platform::unarchiveAttributedString(bytes);
    });
}
