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

    // A path of the directives that names no place. A command that uses the path fails with it, and the failure
    // names the entry; a command that does not use it is not held up by it. As a FileError it names the path, and its
    // message says why the path could not be resolved.
    class PathError : public platform::FileError {
    public:
        PathError(std::string_view key, const platform::FileError& cause);

        const std::string& key() const { return key_; }

    private:
        std::string key_;
    };

    // A path the directives give, made absolute as a path argument is (FileManager::absolutePath) when the file is
    // read; the failure of one that names no place waits for a command that uses it.
    class Location {
    public:
        static Location resolve(std::string_view key, const std::string& path);

        // The file URL, or the PathError of a path that names no place.
        const platform::Url& url() const;

    private:
        explicit Location(std::variant<platform::Url, PathError> resolved) : resolved_(std::move(resolved)) {}

        std::variant<platform::Url, PathError> resolved_;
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
    Location documentFile;
    std::optional<Location> documentTemporaryFile;
    Location sketchtool;
    std::string sketchVersion;
    Kind kind;
    std::optional<std::string> shareIdentifier;
    std::optional<std::string> sourceFileName;

    // Reads the directives file; the first key that fails decides the Error. Its path and the paths it holds are
    // resolved as FileManager::absolutePath resolves path arguments: a directives path that names no place makes the
    // file unreadable, and a path in it that names none fails where it is used, with a PathError.
    static SketchDirectives read(const std::filesystem::path& path);

    // The file URLs of the paths the directives hold: the document, its temporary copy and Sketch's sketchtool. Each
    // fails with a PathError naming its entry when its path names no place.
    const platform::Url& documentFileURL() const { return documentFile.url(); }
    std::optional<platform::Url> documentTemporaryFileURL() const;
    const platform::Url& sketchtoolURL() const { return sketchtool.url(); }

    std::string_view kindRawValue() const;
    const Artboards* artboards() const { return std::get_if<Artboards>(&kind); }

    void encode(platform::json::Encoder& encoder) const;
};

} // namespace quarveltool
