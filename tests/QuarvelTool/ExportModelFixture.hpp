/*
 * Test values for layers and collections are described with chained calls, each of which returns a
 * changed copy, and then written out as JSON text. That text is decoded into the real models file
 * type, so tests get their collections through the same decoding types and not by filling them in
 * by hand. Text flows from layers to collections to the whole file, and a test can stop at the
 * text or go on to the decoded result.
 */
#pragma once

// Builds the models file of an export inline, in the import form that parse writes: screens and components whose
// latest snapshot holds a flat list of layers.

#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Subcommands/Export.hpp"

#include "Platform/Json/Reader.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// An exportable vector layer of 10 × 10 unless told otherwise.
struct ExportLayer {
    // The constructor takes the source identifier before the name, the reverse of
    // ExportCollection. Both are strings, so swapped arguments would still compile.
    std::string sourceIdentifier;
    std::string name;
    double width = 10;
    double height = 10;
    bool isExportable = true;
    bool exportsBitmap = false;
    std::optional<std::string> sketchExportIdentifier;

    explicit ExportLayer(std::string sourceIdentifier, std::string name = "Layer")
        : sourceIdentifier(std::move(sourceIdentifier)), name(std::move(name)) {}

    // Like the other modifiers, leaves the original as it is, so calls can be chained and a base
    // layer reused: ExportLayer("S1").sized(20, 5).bitmap() is 20 × 5, exports a bitmap and is
    // still exportable.
    ExportLayer sized(double newWidth, double newHeight) const {
        auto copy = *this;
        copy.width = newWidth;
        copy.height = newHeight;
        return copy;
    }
    ExportLayer bitmap() const {
        auto copy = *this;
        copy.exportsBitmap = true;
        return copy;
    }
    // Leaves exportsBitmap alone, so a layer can ask for a bitmap and still not be exportable.
    ExportLayer notExportable() const {
        auto copy = *this;
        copy.isExportable = false;
        return copy;
    }
    ExportLayer exportedAs(std::string identifier) const {
        auto copy = *this;
        copy.sketchExportIdentifier = std::move(identifier);
        return copy;
    }

    // Names and identifiers are inserted as they are, so they must not contain quotes or
    // backslashes. Doubled braces in the format stand for single ones in the JSON.
    std::string json() const {
        // The key is left out altogether when there is no identifier. It comes last in the object,
        // so it brings its own leading comma.
        auto exportIdentifier =
            sketchExportIdentifier ? fmt::format(R"(,"sketchExportIdentifier":"{}")", *sketchExportIdentifier) : "";
        return fmt::format(R"({{"name":"{}","sourceId":"{}","type":"shape","opacity":1,)"
                           R"("rect":{{"x":0,"y":0,"width":{},"height":{}}},"exportable":{},"exportsBitmap":{}{}}})",
                           name, sourceIdentifier, width, height, isExportable, exportsBitmap, exportIdentifier);
    }
};

// A collection of 375 × 812 whose snapshot is not exportable and has no layers, unless told otherwise.
struct ExportCollection {
    std::string name;
    // Has no default in the constructor, so a collection without a source has to say so with
    // std::nullopt.
    std::optional<std::string> sourceIdentifier;
    double width = 375;
    double height = 812;
    bool isExportable = false;
    bool exportsBitmap = false;
    std::vector<ExportLayer> layers;

    ExportCollection(std::string name, std::optional<std::string> sourceIdentifier)
        : name(std::move(name)), sourceIdentifier(std::move(sourceIdentifier)) {}

    ExportCollection sized(double newWidth, double newHeight) const {
        auto copy = *this;
        copy.width = newWidth;
        copy.height = newHeight;
        return copy;
    }
    // Sets both flags at once: a later call without an argument turns a bitmap export off again.
    ExportCollection exportable(bool asBitmap = false) const {
        auto copy = *this;
        copy.isExportable = true;
        copy.exportsBitmap = asBitmap;
        return copy;
    }
    // Replaces the layers set before and does not add to them.
    ExportCollection withLayers(std::vector<ExportLayer> newLayers) const {
        auto copy = *this;
        copy.layers = std::move(newLayers);
        return copy;
    }

    std::string json() const {
        std::string layerList;
        for (const auto& layer : layers) {
            // The comma goes before each layer but the first: two layers A and B give "A", then
            // "A,B".
            layerList += (layerList.empty() ? "" : ",") + layer.json();
        }
        // Stands between two other keys, so the comma trails here and disappears together with the
        // key.
        auto source = sourceIdentifier ? fmt::format(R"("sourceId":"{}",)", *sourceIdentifier) : "";
        return fmt::format(R"({{"name":"{}",{}"latestVersion":{{"snapshot":{{"width":{},"height":{},"densityScale":3,)"
                           R"("exportable":{},"exportsBitmap":{},"componentIds":[],"componentNames":[],)"
                           R"("layers":[{}]}}}}}})",
                           name, source, width, height, isExportable, exportsBitmap, layerList);
    }
};

// An empty list gives "[]", which keeps the key's value valid JSON.
inline std::string jsonList(const std::vector<ExportCollection>& collections) {
    std::string list;
    for (const auto& collection : collections) {
        list += (list.empty() ? "" : ",") + collection.json();
    }
    return "[" + list + "]";
}

// The models file with the keys parse writes; the map is given as its JSON object text.
inline std::string modelsFile(const std::vector<ExportCollection>& screens,
                              const std::vector<ExportCollection>& components,
                              const std::string& exportIdentifierBySourceIdentifier = "{}") {
    // The map is inserted without quotes, so it must be a complete JSON object. Its default "{}"
    // is an argument, not part of the format, and so is not taken for a placeholder.
    return fmt::format(R"({{"screens":{},"components":{},"colors":[],"textStyles":[],"virtualComponents":[],)"
                       R"("exportIdentifierBySourceIdentifier":{}}})",
                       jsonList(screens), jsonList(components), exportIdentifierBySourceIdentifier);
}

// Takes text, so a test can also decode a models file it has written or altered itself.
inline quarveltool::Export::ModelsFileContent decodeModelsFile(const std::string& json) {
    return platform::json::decodeText<quarveltool::Export::ModelsFileContent>(json,
                                                                              quarveltool::makeCodingContext(true));
}

// The identifier map stays empty on this route; a test that needs one has to call modelsFile and
// decodeModelsFile itself.
inline quarveltool::Export::Collections collections(const std::vector<ExportCollection>& screens,
                                                    const std::vector<ExportCollection>& components = {}) {
    return decodeModelsFile(modelsFile(screens, components)).collections();
}

} // namespace fixture
