#pragma once

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "Platform/Json/Encoder.hpp"
#include "QuarvelKit/Quarvel.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKitTests {

struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The JSON of a layer of the class at the frame, followed by `members`, each with a leading comma. It is named by its
// identifier, visible and unflipped, except for what the members give: a key written anywhere in them, also inside
// a nested object such as a font's "name", leaves its default out.
std::string sketchLayer(std::string_view layerClass, std::string_view identifier, Frame frame,
                        std::string_view members = "");
// Containers holding the layers, whose JSON objects are separated by commas.
std::string artboard(std::string_view identifier, Frame frame, std::string_view layers, std::string_view members = "");
std::string group(std::string_view identifier, Frame frame, std::string_view layers, std::string_view members = "");
std::string symbolMaster(std::string_view identifier, std::string_view symbolIdentifier, Frame frame,
                         std::string_view layers, std::string_view members = "");
std::string rectangle(std::string_view identifier, Frame frame, std::string_view members = "");
std::string page(std::string_view identifier, std::string_view layers);
// The Tindrel plugin's record in a layer's "userInfo".
std::string tindrelRecord(std::string_view record);
// A "userInfo" member with the records, separated by commas.
std::string userInfoMember(std::string_view records);
// A "userInfo" member with the Tindrel plugin's record alone.
std::string tindrelMember(std::string_view record);
// A "flow" member leading to the artboard.
std::string flowMember(std::string_view destinationArtboardIdentifier);

// An unpacked document of the pages, converted with fonts of the test's own and, unless asked otherwise,
// deterministic output.
class ConversionFixture {
public:
    explicit ConversionFixture(const std::vector<std::string>& pages,
                               std::string_view documentMembers = R"("do_objectID": "DOC")");

    // The unpacked document with its pages, for converting it step by step.
    std::shared_ptr<const QuarvelKit::Path> path() const;

    std::unique_ptr<QuarvelKit::Quarvel>
    converter(QuarvelKit::QuarvelOptions options = QuarvelKit::QuarvelOptions::deterministicOutput,
              QuarvelKit::Quarvel::SortKind sortKind = QuarvelKit::Quarvel::SortKind::layerList) const;

    QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents
    convert(const std::vector<std::string>& identifiers,
            QuarvelKit::QuarvelOptions options = QuarvelKit::QuarvelOptions::deterministicOutput,
            QuarvelKit::Quarvel::SortKind sortKind = QuarvelKit::Quarvel::SortKind::layerList) const;

private:
    UnpackedDocument document_;
    // Loaded in the order given, which a listing of the folder would not keep.
    std::vector<std::string> pageFiles_;
};

// The import form's JSON of a model value, as the parse command writes it.
template <class T> std::string importJson(const T& value) {
    platform::json::CodingContext context;
    context.userInfo.set(std::string(ModelKit::CodingUserInfoKey::fromImportSource), true);
    return platform::json::encodeToText(value, context);
}

// The import form's JSON of the layers of the one collection's snapshot.
std::string layersJson(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result);
// The import form's JSON of the links of the one collection's snapshot.
std::string linksJson(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result);
// The layer tree of the one collection's snapshot in short: each layer as name@x,y,width×height, a group followed
// by its layers in braces.
std::string outline(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result);
// The names of the collections, in order.
std::vector<std::string> collectionNames(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result);

} // namespace QuarvelKitTests
