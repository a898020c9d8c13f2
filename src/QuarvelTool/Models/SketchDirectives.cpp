/*
 * Turns a directives property list into a SketchDirectives value and writes that value out again
 * as JSON. SketchDirectives::read resolves the file's path, loads the dictionary and takes its
 * entries through small typed readers, which give nothing for a value of the wrong type and leave
 * it to their callers whether that is fatal. The paths inside are resolved during the read, but a
 * failure to resolve one is stored in its Location and thrown by url(), so encode can still fail
 * on a value that read accepted.
 */
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/PropertyList.hpp"

namespace quarveltool {

namespace {

using Failure = SketchDirectives::Error::Case;
using platform::PropertyList;

PropertyList readPropertyList(const std::filesystem::path& path) {
    std::optional<PropertyList> file;
    try {
        file = PropertyList::parse(platform::fs::readFile(path));
    } catch (const platform::FileError&) {
        throw SketchDirectives::Error(Failure::invalidData);
    }
    // The root has to be a dictionary, since the readers below look their keys up in it as
    // members.
    if (!file || file->dictionary() == nullptr) {
        throw SketchDirectives::Error(Failure::invalidData);
    }
    return std::move(*file);
}

// Identifiers and paths end up in file names and look-ups that stop at a NUL character, which would turn them
// silently into other ones; such a directives file is refused instead.
const std::string& identifierOrPath(const std::string& text, std::string_view key) {
    // The search covers the string's full length, so a NUL in the middle is found as well as one
    // at the end.
    if (text.find('\0') != std::string::npos) {
        throw SketchDirectives::Error(Failure::invalidData,
                                      "The value of \u201C" + std::string(key) + "\u201D holds a NUL character.");
    }
    return text;
}

// A value counts only when it has the expected type; a value of another type is as good as a missing key.
std::optional<std::string> readText(const PropertyList& file, std::string_view key) {
    auto value = file.member(key);
    if (value == nullptr || value->text() == nullptr) {
        return std::nullopt;
    }
    return *value->text();
}

// A missing or wrongly typed value gives nothing here, and only a text with a NUL throws, so an
// optional entry such as the share identifier can still make the whole file unreadable.
std::optional<std::string> readIdentifierOrPath(const PropertyList& file, std::string_view key) {
    auto text = readText(file, key);
    if (text) {
        identifierOrPath(*text, key);
    }
    return text;
}

// A list of identifiers counts only when every element is a text.
std::optional<std::vector<std::string>> readIdentifierList(const PropertyList& file, std::string_view key) {
    auto value = file.member(key);
    if (value == nullptr || value->array() == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : *value->array()) {
        if (element.text() == nullptr) {
            // One wrong element drops the whole list: "A" followed by the number 5 gives nothing,
            // not a list of "A". An empty array is different and gives an empty list.
            return std::nullopt;
        }
        texts.push_back(identifierOrPath(*element.text(), key));
    }
    return texts;
}

// A dictionary by identifier counts only when every value is a text.
std::optional<std::map<std::string, std::string>> readTextsByIdentifier(const PropertyList& file,
                                                                        std::string_view key) {
    auto value = file.member(key);
    if (value == nullptr || value->dictionary() == nullptr) {
        return std::nullopt;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [name, element] : *value->dictionary()) {
        if (element.text() == nullptr) {
            return std::nullopt;
        }
        // Only the key is an identifier and is checked for a NUL; the text it maps to is taken as
        // it is.
        texts.insert_or_assign(identifierOrPath(name, key), *element.text());
    }
    return texts;
}

// A list of dictionaries; an entry without both a numeric width and height is skipped.
std::optional<std::vector<SketchDirectives::ArtboardSize>> readArtboardSizes(const PropertyList& file) {
    using Keys = SketchDirectives::FileKeys;
    auto value = file.member(Keys::artboardSizes);
    if (value == nullptr || value->array() == nullptr) {
        return std::nullopt;
    }
    std::vector<SketchDirectives::ArtboardSize> sizes;
    for (const auto& entry : *value->array()) {
        if (entry.dictionary() == nullptr) {
            // An entry that is no dictionary discards the whole list, unlike a dictionary that
            // lacks a number, which costs only itself: 100 by 200 followed by a lone width of 50
            // gives one size.
            return std::nullopt;
        }
        auto width = entry.member(Keys::width);
        auto height = entry.member(Keys::height);
        if (width != nullptr && height != nullptr && width->number() && height->number()) {
            sizes.push_back({*width->number(), *height->number()});
        }
    }
    return sizes;
}

// The artboard identifiers and the containsArtboard flag are required and fail with different
// cases; the other three entries may be absent. The identifiers are checked first, so a file
// lacking both reports invalidData. An empty identifier list is accepted.
SketchDirectives::Artboards readArtboards(const PropertyList& file) {
    using Keys = SketchDirectives::FileKeys;
    auto artboardIdentifiers = readIdentifierList(file, Keys::artboardIdentifiers);
    if (!artboardIdentifiers) {
        throw SketchDirectives::Error(Failure::invalidData);
    }
    SketchDirectives::Artboards artboards{.artboardIdentifiers = std::move(*artboardIdentifiers),
                                          .pageIdentifiers = readIdentifierList(file, Keys::pageIdentifiers),
                                          .artboardNamesByIdentifier = readTextsByIdentifier(file, Keys::artboardNames),
                                          .artboardSizes = readArtboardSizes(file)};
    auto containsArtboard = file.member(Keys::containsArtboard);
    // This tests whether the value is a boolean at all, not whether it is true: a stored false
    // passes and is kept.
    if (containsArtboard == nullptr || !containsArtboard->boolean()) {
        throw SketchDirectives::Error(Failure::incompatibleVersion);
    }
    artboards.containsArtboard = *containsArtboard->boolean();
    return artboards;
}

SketchDirectives::Kind readKind(const PropertyList& file) {
    // A missing type, or one that is not a text, means artboards, while an unknown text is refused
    // below.
    auto kind =
        readText(file, SketchDirectives::FileKeys::kind).value_or(std::string(SketchDirectives::artboardsRawValue));
    if (kind == SketchDirectives::colorsRawValue) {
        return SketchDirectives::Colors{};
    }
    if (kind == SketchDirectives::textStylesRawValue) {
        return SketchDirectives::TextStyles{};
    }
    if (kind != SketchDirectives::artboardsRawValue) {
        throw SketchDirectives::Error(Failure::invalidData);
    }
    return readArtboards(file);
}

// The directives file resolved as every path argument is; one that names no place is as unreadable as a missing one.
std::filesystem::path directivesFile(const std::filesystem::path& path) {
    // The FileError is turned into the Error that read reports, with its message kept as the
    // reason so that the log can tell why the path was refused.
    try {
        return FileManager::absolutePath(path);
    } catch (const platform::FileError& error) {
        throw SketchDirectives::Error(Failure::invalidData, error.message());
    }
}

// One overload for each alternative of Kind: std::visit does not compile if an added alternative
// has none.
struct KindRawValue {
    std::string_view operator()(const SketchDirectives::Artboards&) const {
        return SketchDirectives::artboardsRawValue;
    }
    std::string_view operator()(const SketchDirectives::Colors&) const { return SketchDirectives::colorsRawValue; }
    std::string_view operator()(const SketchDirectives::TextStyles&) const {
        return SketchDirectives::textStylesRawValue;
    }
};

} // namespace

// Carries over the code, message and path of the cause, so that a handler of FileError sees the
// same failure, and adds only the directives key the path came from.
SketchDirectives::PathError::PathError(std::string_view key, const platform::FileError& cause)
    : platform::FileError(static_cast<Code>(cause.code()), cause.message(), cause.path()), key_(key) {}

// Keeps a FileError as a value instead of letting it out, which is what allows read to succeed
// with a path that cannot be resolved.
SketchDirectives::Location SketchDirectives::Location::resolve(std::string_view key, const std::string& path) {
    try {
        return Location(platform::Url::fileUrl(FileManager::absolutePath(path).string()));
    } catch (const platform::FileError& error) {
        return Location(PathError(key, error));
    }
}

const platform::Url& SketchDirectives::Location::url() const {
    if (const auto* error = std::get_if<PathError>(&resolved_)) {
        // Throws a copy, so the stored failure stays and a later call fails in the same way.
        throw *error;
    }
    return std::get<platform::Url>(resolved_);
}

SketchDirectives::Error::Error(Case failure) : Error(failure, "") {}

// The error code is the enumerator's position: invalidData is 0, locateSketchToolFailed 1 and
// incompatibleVersion 2. Reordering Case would change the reported codes.
SketchDirectives::Error::Error(Case failure, std::string reason)
    : platform::Error(errorDomain, static_cast<long long>(failure), "Reading the directives file failed."),
      failure_(failure), reason_(std::move(reason)) {}

// With a reason the text reads, for example, "invalidData: " followed by the sentence about the
// NUL character; without one it is the bare name.
std::string SketchDirectives::Error::description() const {
    std::string name = "invalidData";
    switch (failure_) {
    case Case::invalidData:
        break;
    case Case::locateSketchToolFailed:
        name = "locateSketchToolFailed";
        break;
    case Case::incompatibleVersion:
        name = "incompatibleVersion";
        break;
    }
    return reason_.empty() ? name : name + ": " + reason_;
}

// The order of the checks is part of the result: document path, sketchtool path, version, then the
// kind with its own entries. A file without both a sketchtool path and a version therefore reports
// locateSketchToolFailed.
SketchDirectives SketchDirectives::read(const std::filesystem::path& path) {
    auto location = directivesFile(path);
    auto file = readPropertyList(location);
    auto documentPath = readIdentifierOrPath(file, FileKeys::path);
    if (!documentPath) {
        throw Error(Failure::invalidData);
    }
    auto temporaryPath = readIdentifierOrPath(file, FileKeys::temporaryPath);
    auto shareIdentifier = readIdentifierOrPath(file, FileKeys::shareIdentifier);
    auto sourceFileName = readText(file, FileKeys::sourceFileName);
    auto sketchtoolPath = readIdentifierOrPath(file, FileKeys::sketchtoolPath);
    if (!sketchtoolPath) {
        throw Error(Failure::locateSketchToolFailed);
    }
    auto version = readText(file, FileKeys::version);
    // A missing version counts as too old. The minimum itself is accepted: 42 is refused and 43
    // passes.
    if (!version || compareNumerically(*version, minimumSketchVersion) < 0) {
        throw Error(Failure::incompatibleVersion);
    }
    // Read after the version check, so a file from an older Sketch is reported as incompatible
    // before its artboard entries are looked at.
    auto kind = readKind(file);
    std::optional<Location> temporaryFile;
    if (temporaryPath) {
        // The key goes along with the path because a later PathError has to name the entry, and
        // the path alone does not tell which one it was.
        temporaryFile = Location::resolve(FileKeys::temporaryPath, *temporaryPath);
    }
    return SketchDirectives{.fileURL = platform::Url::fileUrl(location.string()),
                            .documentFile = Location::resolve(FileKeys::path, *documentPath),
                            .documentTemporaryFile = std::move(temporaryFile),
                            .sketchtool = Location::resolve(FileKeys::sketchtoolPath, *sketchtoolPath),
                            .sketchVersion = std::move(*version),
                            .kind = std::move(kind),
                            .shareIdentifier = std::move(shareIdentifier),
                            .sourceFileName = std::move(sourceFileName)};
}

// No value means the directives gave no temporary path; a path that was given but could not be
// resolved throws instead.
std::optional<platform::Url> SketchDirectives::documentTemporaryFileURL() const {
    if (!documentTemporaryFile) {
        return std::nullopt;
    }
    return documentTemporaryFile->url();
}

// The returned view refers to a static constant, so it stays valid after this object is gone.
std::string_view SketchDirectives::kindRawValue() const {
    return std::visit(KindRawValue{}, kind);
}

// Asks for all the URLs, the temporary one included, so a single path that could not be resolved
// makes the encoding throw a PathError after some keys have been handed to the encoder.
void SketchDirectives::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::fileURL, fileURL);
    keys.encode(CodingKeys::documentFileURL, documentFileURL());
    keys.encodeIfPresent(CodingKeys::documentTemporaryFileURL, documentTemporaryFileURL());
    keys.encode(CodingKeys::sketchtoolURL, sketchtoolURL());
    keys.encode(CodingKeys::sketchVersion, sketchVersion);
    keys.encode(CodingKeys::kind, kindRawValue());
    // Null for colors and text styles, whose JSON therefore has none of the selection keys.
    if (auto selection = artboards()) {
        keys.encode(CodingKeys::artboardIdentifiers, selection->artboardIdentifiers);
        keys.encodeIfPresent(CodingKeys::pageIdentifiers, selection->pageIdentifiers);
        keys.encodeIfPresent(CodingKeys::artboardNamesByIdentifier, selection->artboardNamesByIdentifier);
        if (selection->artboardSizes) {
            auto sizes = keys.nestedUnkeyedContainer(CodingKeys::artboardSizes);
            for (const auto& size : *selection->artboardSizes) {
                // Each size becomes a pair without keys, width first: a width of 100 and a height
                // of 200 give [100, 200].
                auto pair = sizes.nestedUnkeyedContainer();
                pair.encode(size.width);
                pair.encode(size.height);
            }
        }
        keys.encode(CodingKeys::containsArtboard, selection->containsArtboard);
    }
    keys.encodeIfPresent(CodingKeys::shareIdentifier, shareIdentifier);
    keys.encodeIfPresent(CodingKeys::sourceFileName, sourceFileName);
}

} // namespace quarveltool
