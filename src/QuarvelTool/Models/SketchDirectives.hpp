#pragma once

#include "Platform/Error.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarveltool {

// What the maker's Sketch plugin asks of a run, read from the directives property list (XML or binary): the
// document, Sketch's sketchtool, the Sketch version that wrote the request, and what is wanted.
struct SketchDirectives {
    // The failures of reading a directives file.
    class Error : public platform::Error {
    public:
        enum class Case { invalidData, locateSketchToolFailed, incompatibleVersion };

        static constexpr const char* errorDomain = "quarveltool.SketchDirectives.Error";

        explicit Error(Case failure);
        // The same with the reason the file was refused, for the log.
        Error(Case failure, std::string reason);

        Case failure() const { return failure_; }
        // The case's name, followed by the reason when there is one.
        std::string description() const override;

    private:
        Case failure_;
        std::string reason_;
    };

    struct ArtboardSize {
        double width;
        double height;
        bool operator==(const ArtboardSize&) const = default;
    };

    // The kinds of request, the artboards one with its selection.
    struct Artboards {
        std::vector<std::string> artboardIdentifiers;
        std::optional<std::vector<std::string>> pageIdentifiers;
        std::optional<std::map<std::string, std::string>> artboardNamesByIdentifier;
        std::optional<std::vector<ArtboardSize>> artboardSizes;
        bool containsArtboard = false;
    };
    struct Colors {};
    struct TextStyles {};
    using Kind = std::variant<Artboards, Colors, TextStyles>;

    static constexpr std::string_view artboardsRawValue = "artboards", colorsRawValue = "colors",
                                      textStylesRawValue = "textStyles";
    static constexpr std::string_view minimumSketchVersion = "43";

    // The keys of the property list.
    struct FileKeys {
        static constexpr std::string_view path = "path", temporaryPath = "temporaryPath", shareIdentifier = "shareId",
                                          sourceFileName = "sourceFileName", sketchtoolPath = "sketchtoolPath",
                                          version = "version", kind = "type", artboardIdentifiers = "artboardIds",
                                          pageIdentifiers = "pageIds", artboardNames = "artboardNames",
                                          artboardSizes = "artboardSizes", containsArtboard = "containsArtboard",
                                          width = "width", height = "height";
    };

    // The keys of the JSON form.
    struct CodingKeys {
        static constexpr std::string_view fileURL = "fileURL", documentFileURL = "documentFileURL",
                                          documentTemporaryFileURL = "documentTemporaryFileURL",
                                          sketchtoolURL = "sketchtoolURL", sketchVersion = "sketchVersion",
                                          kind = "type", artboardIdentifiers = "artboardIdentifiers",
                                          pageIdentifiers = "pageIdentifiers",
                                          artboardNamesByIdentifier = "artboardNamesByIdentifier",
                                          artboardSizes = "artboardSizes", containsArtboard = "containsArtboard",
                                          shareIdentifier = "shareIdentifier", sourceFileName = "sourceFileName";
    };

    platform::Url fileURL;
    platform::Url documentFileURL;
    std::optional<platform::Url> documentTemporaryFileURL;
    platform::Url sketchtoolURL;
    std::string sketchVersion;
    Kind kind;
    std::optional<std::string> shareIdentifier;
    std::optional<std::string> sourceFileName;

    // Reads the directives file; the first key that fails decides the Error. Its path and the paths it holds are
    // resolved as FileManager::absolutePath resolves path arguments: a directives path that names no place makes the
    // file unreadable, and a path in it that names none fails with the FileError of a missing file.
    static SketchDirectives read(const std::filesystem::path& path);

    std::string_view kindRawValue() const;
    const Artboards* artboards() const { return std::get_if<Artboards>(&kind); }

    void encode(platform::json::Encoder& encoder) const;
};

} // namespace quarveltool
