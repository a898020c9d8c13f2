/*
 * Builds synthetic Sketch documents as JSON text, either one large random page in memory or an
 * unpacked document folder shaped to strain one particular thing, such as deep nesting, piled-up
 * artboards or many shared styles. PageWriter appends random or laid-out pages to a single string,
 * while the free functions fill in templates for the special cases. Each folder writer first
 * creates "pages", since the file writing creates no folders, then writes the page files and a
 * document.json that lists them by number. Separators and closing brackets are placed by hand, so
 * the helpers depend on each other's leading and trailing commas.
 */
#include "DocumentGenerator.hpp"

#include "Platform/Geometry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

namespace bench {

namespace {

// An artboard's own members, up to the opening of its list of layers.
constexpr std::string_view artboardMembers =
    R"(,"hasClickThrough":true,"backgroundColor":{"_class":"color","alpha":1,"blue":1,"green":1,"red":1},"hasBackgroundColor":false,"includeBackgroundColorInExport":true,"isFlowHome":false,"resizesContent":false,"horizontalRulerData":{"_class":"rulerData","base":0,"guides":[]},"verticalRulerData":{"_class":"rulerData","base":0,"guides":[]},"layers":[)";

// Appends to one growing string and never goes back over it, so the order of calls is the order of
// the JSON. The caller of writeCommon opens the object's brace, writeCommon leaves no comma behind
// it, and members added afterwards bring their own leading comma. Each method that opens a list or
// object also closes it, except startPage, whose list of layers page and layoutPage close.
class PageWriter {
public:
    // Identifiers count up from firstIdentifier, so that pages written with far apart starts share none.
    PageWriter(unsigned seed, std::uint64_t firstIdentifier, std::size_t groupsPerArtboard = 8)
        : random_(seed), counter_(firstIdentifier), groupsPerArtboard_(groupsPerArtboard) {}

    // The size is checked before each artboard and, in writeArtboard, before each group, but not
    // within a group. The result is thus at least targetBytes long and goes past it by about one
    // group at most. A target smaller than the page's opening gives a page without layers.
    std::string page(std::size_t targetBytes, std::string_view identifier) {
        startPage(identifier);
        for (int artboard = 0; out_.size() < targetBytes; ++artboard) {
            if (artboard > 0) {
                out_ += ',';
            }
            writeArtboard(artboard, targetBytes);
        }
        out_ += "]}";
        // Hands the text over without copying it, which matters at a hundred megabytes. The string
        // left behind is replaced by the next startPage, while the counter and the random sequence
        // would carry on from where they are.
        return std::move(out_);
    }

    // A page of empty artboards at the given frames, and of plain rectangles at the others.
    std::string layoutPage(std::string_view identifier, const std::vector<platform::Rect>& artboards,
                           const std::vector<platform::Rect>& rectangles) {
        // The frames come from the caller here, so chance decides nothing but the colours in the
        // styles.
        startPage(identifier);
        for (std::size_t index = 0; index < artboards.size(); ++index) {
            out_ += index ? ",{" : "{";
            writeCommon("artboard", fmt::format("Artboard {}", index), artboards[index]);
            out_ += artboardMembers;
            out_ += "]}";
        }
        for (const auto& frame : rectangles) {
            // Looks at the last character rather than at an index, because a rectangle may follow
            // either the opening of the list, when there are no artboards, or the last artboard.
            // After '[' no comma may stand; after '}' one must.
            out_ += out_.back() == '[' ? "{" : ",{";
            writeCommon("rectangle", "Rectangle", frame);
            out_ += R"(,"edited":false,"isClosed":true,"points":[]})";
        }
        out_ += "]}";
        return std::move(out_);
    }

private:
    // Assigns rather than appends, so text from an earlier page can't leak into this one. It ends
    // inside the open list of layers, which is what lets the callers add layers straight away.
    void startPage(std::string_view identifier) {
        out_ = fmt::format(
            R"({{"_class":"page","do_objectID":"{}","name":"Page","frame":{{"_class":"rect","x":0,"y":0,"width":0,"height":0}},"layers":[)",
            identifier);
    }

    // Spreads one counter over the shape of a UUID: the low 32 bits, the bits above them, two
    // fixed groups, then the low 48 bits. The second page of a document starts at 2^32 + 1, which
    // gives 00000001-0001-4000-8000-000100000001. The second group keeps to four digits as long as
    // the number stays below 2^48.
    std::string identifier() {
        auto number = counter_++;
        return fmt::format("{:08X}-{:04X}-4000-8000-{:012X}", number & 0xFFFFFFFF, number >> 32,
                           number & 0xFFFFFFFFFFFF);
    }
    double number(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    // The position is drawn without regard to the size or the parent, so siblings may overlap and
    // layers may stick out. A group at x 300 that is 400 wide would reach 700, well past an
    // artboard's 375.
    platform::Rect randomFrame(double minimumWidth, double maximumWidth, double minimumHeight, double maximumHeight) {
        double x = number(0, 300);
        double y = number(0, 600);
        return platform::Rect::make(x, y, number(minimumWidth, maximumWidth), number(minimumHeight, maximumHeight));
    }

    void writeFrame(double x, double y, double width, double height) {
        out_ += fmt::format(
            R"("frame":{{"_class":"rect","constrainProportions":false,"x":{},"y":{},"width":{},"height":{}}})", x, y,
            width, height);
    }

    // Each style has a border, a fill, a blur and the other usual members, so that a layer has
    // much more JSON than its frame alone. The text is a format string, hence the doubled braces,
    // unlike artboardMembers, which is appended as it is and has single ones. The style takes an
    // identifier of its own, so that each layer uses up two numbers of the counter.
    void writeStyle() {
        out_ += fmt::format(
            R"("style":{{"_class":"style","do_objectID":"{}","endMarkerType":0,"miterLimit":10,"startMarkerType":0,"windingRule":1,)"
            R"("blur":{{"_class":"blur","isEnabled":false,"center":"{{0.5, 0.5}}","motionAngle":0,"radius":10,"saturation":1,"type":0}},)"
            R"("borderOptions":{{"_class":"borderOptions","isEnabled":true,"dashPattern":[],"lineCapStyle":0,"lineJoinStyle":0}},)"
            R"("borders":[{{"_class":"border","isEnabled":true,"fillType":0,"color":{{"_class":"color","alpha":1,"blue":{},"green":{},"red":{}}},)"
            R"("contextSettings":{{"_class":"graphicsContextSettings","blendMode":0,"opacity":1}},"position":1,"thickness":1}}],)"
            R"("fills":[{{"_class":"fill","isEnabled":true,"fillType":0,"color":{{"_class":"color","alpha":1,"blue":{},"green":{},"red":{}}},)"
            R"("contextSettings":{{"_class":"graphicsContextSettings","blendMode":0,"opacity":1}},"noiseIndex":0,"noiseIntensity":0,"patternFillType":1,"patternTileScale":1}}],)"
            R"("shadows":[],"innerShadows":[],"contextSettings":{{"_class":"graphicsContextSettings","blendMode":0,"opacity":1}}}})",
            identifier(), number(0, 1), number(0, 1), number(0, 1), number(0, 1), number(0, 1), number(0, 1));
    }

    // Writes the members shared by all kinds of layers, without the opening brace and with no
    // comma at the end. The identifier is taken before writeStyle takes the next one: the first
    // artboard of a page starting at 1 gets 1 and its style 2. The name goes in unescaped, so it
    // must hold no quotes or backslashes.
    void writeCommon(std::string_view layerClass, std::string_view name, platform::Rect frame) {
        out_ += fmt::format(
            R"("_class":"{}","do_objectID":"{}","booleanOperation":-1,"isFixedToViewport":false,"isFlippedHorizontal":false,)"
            R"("isFlippedVertical":false,"isLocked":false,"isVisible":true,"layerListExpandedType":0,"name":"{}","nameIsFixed":false,)"
            R"("resizingConstraint":63,"resizingType":0,"rotation":0,"shouldBreakMaskChain":false,)"
            R"("exportOptions":{{"_class":"exportOptions","includedLayerIds":[],"layerOptions":0,"shouldTrim":false,"exportFormats":[]}},)",
            layerClass, identifier(), name);
        writeFrame(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        out_ += ',';
        writeStyle();
    }

    void writeRectangle() {
        out_ += '{';
        writeCommon("rectangle", "Rectangle", randomFrame(4, 200, 4, 200));
        out_ +=
            R"(,"edited":false,"isClosed":true,"pointRadiusBehaviour":1,"fixedRadius":4,"hasConvertedToNewRoundCorners":true,"points":[)";
        // The points are fractions of the rectangle's frame, not points on the page: the remainder
        // by 2 gives x and the quotient gives y, so corner 3 is at (1, 1). The curve handles sit
        // on the point itself, as the corners have none.
        for (int corner = 0; corner < 4; ++corner) {
            out_ += fmt::format(
                R"({}{{"_class":"curvePoint","cornerRadius":4,"curveFrom":"{{{}, {}}}","curveMode":1,"curveTo":"{{{}, {}}}","hasCurveFrom":false,"hasCurveTo":false,"point":"{{{}, {}}}"}})",
                corner ? "," : "", corner % 2, corner / 2, corner % 2, corner / 2, corner % 2, corner / 2);
        }
        out_ += "]}";
    }

    void writeText() {
        out_ += '{';
        // Both bounds of the height are 20, so labels differ in width but not in height.
        writeCommon("text", "Label", randomFrame(20, 300, 20, 20));
        out_ += fmt::format(
            R"(,"automaticallyDrawOnUnderlyingPath":false,"dontSynchroniseWithSymbol":false,"lineSpacingBehaviour":2,"textBehaviour":0,)"
            R"("attributedString":{{"_class":"attributedString","string":"Label {}","attributes":[{{"_class":"stringAttribute","location":0,"length":7,)"
            R"("attributes":{{"MSAttributedStringFontAttribute":{{"_class":"fontDescriptor","attributes":{{"name":"Helvetica","size":14}}}},)"
            R"("MSAttributedStringColorAttribute":{{"_class":"color","alpha":1,"blue":0,"green":0,"red":0}},"kerning":0,)"
            R"("paragraphStyle":{{"_class":"paragraphStyle","alignment":0}}}}}}]}}}})",
            counter_);
    }

    // Writes six children: texts at even places and rectangles at odd ones, except that the first
    // child of a group at depth 0 or 1 is another group. The depth thus ends at 2, and one call at
    // depth 0 writes three groups, seven texts and nine rectangles, 19 layers in all.
    void writeGroup(int depth) {
        out_ += '{';
        writeCommon("group", "Group", randomFrame(50, 400, 50, 400));
        out_ += R"(,"hasClickThrough":false,"groupLayout":{"_class":"MSImmutableFreeformGroupLayout"},"layers":[)";
        for (int child = 0; child < 6; ++child) {
            if (child > 0) {
                out_ += ',';
            }
            if (depth < 2 && child == 0) {
                writeGroup(depth + 1);
            } else if (child % 2 == 0) {
                writeText();
            } else {
                writeRectangle();
            }
        }
        out_ += "]}";
    }

    // An artboard with the default 8 full groups holds 8 * 19 = 152 layers. The last artboard of a
    // page may hold fewer, or none when its own members already reach the target, since the size
    // is checked again before each group.
    void writeArtboard(int index, std::size_t targetBytes) {
        out_ += '{';
        // Artboards lie in rows side by side, as designers lay them out, never on top of each other.
        platform::Rect frame = platform::Rect::make(index % 20 * 475.0, index / 20 * 912.0, 375, 812);
        writeCommon("artboard", fmt::format("Artboard {}", index), frame);
        out_ += artboardMembers;
        for (std::size_t group = 0; group < groupsPerArtboard_ && out_.size() < targetBytes; ++group) {
            if (group > 0) {
                out_ += ',';
            }
            writeGroup(0);
        }
        out_ += "]}";
    }

    std::mt19937 random_;
    // The next number to hand out; the constructor's firstIdentifier replaces the 1. Texts also
    // show it in their string without advancing it, so that labels differ from each other.
    std::uint64_t counter_ = 1;
    std::size_t groupsPerArtboard_;
    // Besides being the result, its length is what page and writeArtboard measure against the
    // target.
    std::string out_;
};

// Replaces a file already there and needs its folder to exist. Files that an earlier, larger
// document left in the folder are not removed; they merely drop out of the list in document.json.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

// Far enough apart that no page's identifiers reach the next page's.
constexpr std::uint64_t identifiersPerPage = std::uint64_t(1) << 32;

// Ends in a comma because writeDocumentJSON puts it directly before "pages", which closes the
// object. A replacement must do the same, or be empty.
constexpr std::string_view noSharedObjects =
    R"("layerStyles":{"_class":"sharedStyleContainer","objects":[]},"layerTextStyles":{"_class":"sharedTextStyleContainer","objects":[]},)";

// The document's members that list its shared objects, each followed by a comma, go in as they are.
void writeDocumentJSON(const std::filesystem::path& folder, std::size_t pageCount,
                       std::string_view sharedObjects = noSharedObjects) {
    // The references count from 1 and leave out ".json", so index 0 gives "pages/PAGE-1", the file
    // that pagePath names for the same index. The two must change together, or the references
    // point at no file.
    std::string pageReferences;
    for (std::size_t index = 0; index < pageCount; ++index) {
        pageReferences +=
            fmt::format(R"({}{{"_class":"MSJSONFileReference","_ref_class":"MSImmutablePage","_ref":"pages/PAGE-{}"}})",
                        index ? "," : "", index + 1);
    }
    writeText(
        folder / "document.json",
        fmt::format(
            R"({{"_class":"document","do_objectID":"DOCUMENT-1","assets":{{"_class":"assetCollection","colorAssets":[],"colors":[]}},)"
            R"("colorSpace":1,"currentPageIndex":0,"foreignLayerStyles":[],"foreignSymbols":[],"foreignTextStyles":[],)"
            R"({}"pages":[{}]}})",
            sharedObjects, pageReferences));
    writeText(folder / "meta.json", R"({"appVersion":"95.3","version":146})");
}

constexpr std::size_t symbolsPerSheet = 150;

// Small symbols packed in blocks as on a library's symbols page: rows of icons and wider controls 8 points apart,
// blocks of rows further apart, of sizes that differ from block to block.
std::vector<platform::Rect> symbolSheet(std::size_t count) {
    // A full row is 426 points of symbols and five gaps of 8, 466 in all, which leaves 174 points
    // to the next block at 640. Blocks have 4, 5 or 6 rows in turn; the tallest is 6 * 48 - 8 =
    // 280 points high, well within the step of 520.
    constexpr double widths[] = {24, 24, 24, 24, 150, 180};
    std::vector<platform::Rect> frames;
    // Every loop checks the count, so the last block may stop in the middle of a row. A sheet of
    // 150 fills blocks 0 to 4 with 24, 30, 36, 24 and 30 symbols and puts the last 6 in the first
    // row of block 5.
    for (std::size_t block = 0; frames.size() < count; ++block) {
        double blockX = static_cast<double>(block % 4) * 640;
        double blockY = static_cast<double>(block / 4) * 520;
        double height = block % 3 == 0 ? 24 : 40;
        for (std::size_t row = 0; row < 4 + block % 3 && frames.size() < count; ++row) {
            double x = blockX;
            for (std::size_t column = 0; column < 6 && frames.size() < count; ++column) {
                frames.push_back(
                    platform::Rect::make(x, blockY + static_cast<double>(row) * (height + 8), widths[column], height));
                x += widths[column] + 8;
            }
        }
    }
    return frames;
}

// An icon library's sheet: sections of rows of icons 16 to 48 points square, 24 points apart, each row's icons
// aligned to no common top: their tops step by 3 points up to 12 below the row's top, so that rows chain through
// the band of frames that share a row. Every third row is listed right to left, as when icons were added in turn at
// the front of the row.
std::vector<platform::Rect> iconSheet(std::size_t count) {
    constexpr double sizes[] = {24, 48, 32, 16, 48, 24, 32};
    constexpr std::size_t iconsPerRow = 12;
    constexpr std::size_t rowsPerSection = 5;
    // The pitch is the largest icon, 48, plus the gap of 24; smaller icons have more room around
    // them. A row's lowest bottom is at 12 + 48 = 60, so that neighbouring rows never overlap,
    // however the tops step.
    constexpr double iconPitch = 72;
    // Five rows of 72 and a gap of 240 make 600, so row 5 starts the second section at 600.
    constexpr double sectionPitch = rowsPerSection * iconPitch + 240;
    std::vector<platform::Rect> frames;
    for (std::size_t row = 0; frames.size() < count; ++row) {
        double rowTop = static_cast<double>(row / rowsPerSection) * sectionPitch +
                        static_cast<double>(row % rowsPerSection) * iconPitch;
        for (std::size_t index = 0; index < iconsPerRow && frames.size() < count; ++index) {
            // Changes the order in the list, not the places: row 2 begins with column 11 and ends
            // with column 0. If the sheet ends within such a row, it is the left columns that are
            // missing.
            std::size_t column = row % 3 == 2 ? iconsPerRow - 1 - index : index;
            double size = sizes[(row + column) % std::size(sizes)];
            // In row 0 the first five tops are 0, 6, 12, 3 and 9 points below the row's top, then
            // the pattern repeats. The factor 7 keeps neighbours from stepping evenly, and the
            // term of the row shifts the pattern from row to row.
            double top = rowTop + static_cast<double>((column * 7 + row * 3) % 5) * 3;
            frames.push_back(platform::Rect::make(static_cast<double>(column) * iconPitch, top, size, size));
        }
    }
    return frames;
}

std::filesystem::path pagePath(const std::filesystem::path& folder, std::size_t index) {
    return folder / "pages" / fmt::format("PAGE-{}.json", index + 1);
}

// The document's one page, holding one artboard of the size at the origin that holds the layers.
void writeOneArtboardPage(const std::filesystem::path& folder, std::size_t width, std::size_t height,
                          std::string_view layers) {
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    // `layers` is a list of complete objects separated by commas, without the brackets, which are
    // added here. An empty string gives an empty artboard. This writes the page alone;
    // document.json is left to the caller.
    writeText(pagePath(folder, 0),
              fmt::format(R"({{"_class":"page","do_objectID":"PAGE-1","name":"Page 1","layers":[{{"_class":"artboard",)"
                          R"("do_objectID":"ARTBOARD-1","name":"Artboard",{},)"
                          R"("frame":{{"_class":"rect","x":0,"y":0,"width":{},"height":{}}},)"
                          R"("includeBackgroundColorInExport":false,"layers":[{}]}}]}})",
                          flags, width, height, layers));
}

// One page with one artboard of the width holding `opening`, the openings of `depth` nested groups, and in the
// innermost one rectangles of `rectangleWidth` by 8 points in rows of 100, 10 points apart.
// `members` follow each rectangle's own, each with a leading comma.
void writeNestedGroupsPage(const std::filesystem::path& folder, std::string opening, std::size_t depth,
                           std::size_t rectangles, int artboardWidth, std::string_view members = "",
                           double rectangleWidth = 8) {
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    std::string layers = std::move(opening);
    // Rectangle 250 lies at x 500 and y 20. Rows start again from the top after 100, so that
    // rectangle 10,000 lies on rectangle 0 and all of them stay within 1000 points in height.
    for (std::size_t index = 0; index < rectangles; ++index) {
        layers +=
            fmt::format(R"({}{{"_class":"rectangle","do_objectID":"RECTANGLE-{}","name":"Rectangle {}",{},"points":[],)"
                        R"("frame":{{"_class":"rect","x":{},"y":{},"width":{},"height":8}}{}}})",
                        index ? "," : "", index, index, flags, index % 100 * 10, index / 100 % 100 * 10,
                        rectangleWidth, members);
    }
    // Each pass closes one group's list and object, so `opening` must have left exactly `depth`
    // groups open, the last one at a place where a layer may begin. With a depth of 0 and an empty
    // opening the rectangles lie directly in the artboard.
    for (std::size_t level = 1; level <= depth; ++level) {
        layers += "]}";
    }
    writeOneArtboardPage(folder, artboardWidth, 1000, layers);
    writeDocumentJSON(folder, 1);
}

// The colour of swatch `index`, each swatch's its own; naming the swatch as a reference to it.
std::string swatchColor(std::size_t index, bool namesSwatch) {
    // Red takes the low byte of the index and green the next one: swatch 300 has red 44/255 and
    // green 1/255. Colours stay distinct up to index 65,535. A swatch's own value is written
    // without the reference, as it would otherwise name itself.
    return fmt::format(R"({{"_class":"color",{}"red":{},"green":{},"blue":0.5,"alpha":1}})",
                       namesSwatch ? fmt::format(R"("swatchID":"SWATCH-{}",)", index) : std::string(),
                       static_cast<double>(index % 256) / 255, static_cast<double>(index / 256 % 256) / 255);
}

// A style of one solid fill in the colour of swatch `index`, naming the swatch.
std::string swatchFillStyle(std::size_t index) {
    // Used both as the value of the shared style and as the layer's own style, so that a layer and
    // the style it names agree in every member.
    return fmt::format(R"({{"_class":"style","fills":[{{"_class":"fill","isEnabled":true,"fillType":0,"color":{},)"
                       R"("contextSettings":{{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}}],)"
                       R"("contextSettings":{{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}})",
                       swatchColor(index, true));
}

// Text attributes of the font "A-X" in the colour of swatch `index`, naming the swatch.
std::string swatchTextAttributes(std::size_t index) {
    // Serves the text styles and the attributed strings alike, which keeps a text's string in step
    // with its style. Its font "A-X" is among the font references that sharedStyleObjects writes.
    return fmt::format(
        R"({{"MSAttributedStringFontAttribute":{{"_class":"fontDescriptor","attributes":{{"name":"A-X","size":14}}}},)"
        R"("MSAttributedStringColorAttribute":{},"paragraphStyle":{{"_class":"paragraphStyle","alignment":0}}}})",
        swatchColor(index, true));
}

std::string swatchTextStyle(std::size_t index) {
    return fmt::format(R"({{"_class":"style","textStyle":{{"_class":"textStyle","encodedAttributes":{},)"
                       R"("verticalAlignment":0}}}})",
                       swatchTextAttributes(index));
}

// `count` swatches, layer styles and text styles, the i-th styles in the i-th swatch's colour, and font references
// under which "A-X" is of the family "B" and "B-X" of the family "A".
std::string sharedStyleObjects(std::size_t count) {
    std::string swatches;
    std::string layerStyles;
    std::string textStyles;
    for (std::size_t index = 0; index < count; ++index) {
        // One separator serves all three lists, since each gets exactly one entry per pass.
        auto separator = index ? "," : "";
        swatches += fmt::format(R"({}{{"_class":"swatch","do_objectID":"SWATCH-{}","name":"Swatch {}","value":{}}})",
                                separator, index, index, swatchColor(index, false));
        layerStyles += fmt::format(
            R"({}{{"_class":"sharedStyle","do_objectID":"LAYERSTYLE-{}","name":"Layer style {}","value":{}}})",
            separator, index, index, swatchFillStyle(index));
        textStyles += fmt::format(
            R"({}{{"_class":"sharedTextStyle","do_objectID":"TEXTSTYLE-{}","name":"Text style {}","value":{}}})",
            separator, index, index, swatchTextStyle(index));
    }
    // The result ends in a comma, as writeDocumentJSON requires of its shared objects. The lists
    // stay valid, though empty, for a count of 0; the two font references are there in any case.
    return fmt::format(
        R"("sharedSwatches":{{"_class":"swatchContainer","objects":[{}]}},)"
        R"("layerStyles":{{"_class":"sharedStyleContainer","objects":[{}]}},)"
        R"("layerTextStyles":{{"_class":"sharedTextStyleContainer","objects":[{}]}},)"
        R"("fontReferences":[{{"_class":"fontReference","do_objectID":"FONT-1","fontFamilyName":"B","postscriptNames":["A-X"]}},)"
        R"({{"_class":"fontReference","do_objectID":"FONT-2","fontFamilyName":"A","postscriptNames":["B-X"]}}],)",
        swatches, layerStyles, textStyles);
}

// An enabled outer shadow, each index's offset its own.
std::string shadowJSON(std::size_t index) {
    // The first shadow is offset by 1 point, the next by 2, and so on, so no two in one list are
    // equal and could pass for the same shadow.
    return fmt::format(R"({{"_class":"shadow","isEnabled":true,"blurRadius":4,"offsetX":0,"offsetY":{},"spread":0,)"
                       R"("color":{{"_class":"color","red":0,"green":0,"blue":0,"alpha":0.5}},)"
                       R"("contextSettings":{{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}})",
                       index + 1);
}

// `count` rectangles of the side at the origin, each of the style.
std::string rectanglesFilling(std::size_t count, std::size_t side, std::string_view style) {
    // `style` is either empty or a whole member with its leading comma, as it follows the frame
    // directly. The rectangles cover each other exactly; they differ in identifier and name alone.
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    std::string rectangles;
    for (std::size_t index = 0; index < count; ++index) {
        rectangles +=
            fmt::format(R"({}{{"_class":"rectangle","do_objectID":"RECTANGLE-{}","name":"Rectangle {}",{},"points":[],)"
                        R"("frame":{{"_class":"rect","x":0,"y":0,"width":{},"height":{}}}{}}})",
                        index ? "," : "", index, index, flags, side, side, style);
    }
    return rectangles;
}

} // namespace

// The same size and seed give the same text in a given build, as nothing but the seeded generator
// and the counter feeds it.
std::string DocumentGenerator::page(std::size_t targetBytes, unsigned seed) {
    return PageWriter(seed, 1).page(targetBytes, "PAGE-1");
}

void DocumentGenerator::writeDocument(const std::filesystem::path& folder, std::size_t targetBytes,
                                      std::size_t pageCount, std::size_t groupsPerArtboard) {
    std::filesystem::create_directories(folder / "pages");
    // Each page gets its own seed, so the pages differ in content, and its own range of
    // identifiers. The target is shared out evenly, and each page may go somewhat past its share.
    // With no pages the loop doesn't run, so the division by pageCount isn't reached.
    for (std::size_t index = 0; index < pageCount; ++index) {
        PageWriter writer(static_cast<unsigned>(index + 1), 1 + index * identifiersPerPage, groupsPerArtboard);
        writeText(pagePath(folder, index), writer.page(targetBytes / pageCount, fmt::format("PAGE-{}", index + 1)));
    }
    writeDocumentJSON(folder, pageCount);
}

void DocumentGenerator::writeLayoutDocument(const std::filesystem::path& folder, std::size_t artboardCount,
                                            ArtboardLayout layout) {
    std::filesystem::create_directories(folder / "pages");
    auto artboardFrame = [](double x, double y) { return platform::Rect::make(x, y, 375, 812); };
    // The two kinds of sheets round up, so that a last, partly filled page holds the rest: 151
    // symbols take (151 + 149) / 150 = 2 pages. The column and the row put everything on one page,
    // even when there is nothing to put.
    std::size_t pageCount =
        layout == ArtboardLayout::oneSpotOnSeparatePages ? artboardCount
        : layout == ArtboardLayout::stackedSymbolSheets  ? (artboardCount + symbolsPerSheet - 1) / symbolsPerSheet
        : layout == ArtboardLayout::unevenIconSheets     ? (artboardCount + iconsPerSheet - 1) / iconsPerSheet
                                                         : 1;
    for (std::size_t index = 0; index < pageCount; ++index) {
        std::vector<platform::Rect> artboards;
        std::vector<platform::Rect> rectangles;
        switch (layout) {
        case ArtboardLayout::stackedSymbolSheets:
            // A page takes a full sheet or what is left: of 151 symbols the second page gets 1.
            // The subtraction can't go below zero, because the rounded-up page count has no page
            // that starts at or after the last symbol.
            artboards = symbolSheet(std::min(symbolsPerSheet, artboardCount - index * symbolsPerSheet));
            break;
        case ArtboardLayout::unevenIconSheets:
            artboards = iconSheet(std::min(iconsPerSheet, artboardCount - index * iconsPerSheet));
            break;
        case ArtboardLayout::column:
            for (std::size_t artboard = 0; artboard < artboardCount; ++artboard) {
                artboards.push_back(artboardFrame(0, static_cast<double>(artboard) * 912));
            }
            break;
        case ArtboardLayout::rowWithWideLayerFarAway:
            for (std::size_t artboard = 0; artboard < artboardCount; ++artboard) {
                artboards.push_back(artboardFrame(static_cast<double>(artboard) * 475, 0));
            }
            // As wide as the whole row, including the gap after the last artboard: 4750 points for
            // ten. At 100,000 points down it shares the row's horizontal extent while lying far
            // from every artboard.
            rectangles.push_back(platform::Rect::make(0, 100000, static_cast<double>(artboardCount) * 475, 100));
            break;
        case ArtboardLayout::oneSpotOnSeparatePages:
            // The page count equals the artboard count here, so one per page gives the number
            // asked for, all with equal frames but none sharing a page.
            artboards.push_back(artboardFrame(0, 0));
            break;
        }
        PageWriter writer(static_cast<unsigned>(index + 1), 1 + index * identifiersPerPage);
        writeText(pagePath(folder, index), writer.layoutPage(fmt::format("PAGE-{}", index + 1), artboards, rectangles));
    }
    writeDocumentJSON(folder, pageCount);
}

void DocumentGenerator::writeStackedArtboards(const std::filesystem::path& folder, std::size_t count) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    std::string layers;
    // All artboards have the same frame, and each holds one red rectangle at the same place, so
    // position tells none of them apart; identifiers and names do.
    for (std::size_t index = 0; index < count; ++index) {
        layers += fmt::format(
            R"({}{{"_class":"artboard","do_objectID":"ARTBOARD-{}","name":"Artboard {}",{},)"
            R"("frame":{{"_class":"rect","x":0,"y":0,"width":375,"height":812}},"includeBackgroundColorInExport":false,)"
            R"("layers":[{{"_class":"rectangle","do_objectID":"RECTANGLE-{}","name":"Rectangle {}",{},"points":[],)"
            R"("frame":{{"_class":"rect","x":10,"y":10,"width":100,"height":100}},"style":{{"_class":"style",)"
            R"("fills":[{{"_class":"fill","isEnabled":true,"fillType":0,)"
            R"("color":{{"_class":"color","red":1,"green":0,"blue":0,"alpha":1}},)"
            R"("contextSettings":{{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}}],)"
            R"("contextSettings":{{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}}}}]}})",
            index ? "," : "", index, index, flags, index, index, flags);
    }
    writeText(pagePath(folder, 0),
              fmt::format(R"({{"_class":"page","do_objectID":"PAGE-1","name":"Page 1","layers":[{}]}})", layers));
    writeDocumentJSON(folder, 1);
}

// The groups all cover the whole artboard at the origin, so nesting changes the depth and not
// where anything lies. The loop leaves every group open; writeNestedGroupsPage adds the
// rectangles, closes the groups and writes document.json.
void DocumentGenerator::writeNestedGroups(const std::filesystem::path& folder, std::size_t depth,
                                          std::size_t rectangles, bool isExportable) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    std::string_view exportOptions =
        isExportable
            ? R"(,"exportOptions":{"_class":"exportOptions","exportFormats":[{"_class":"exportFormat","fileFormat":"png","scale":1}]})"
            : "";
    std::string layers;
    for (std::size_t level = 1; level <= depth; ++level) {
        layers += fmt::format(R"({{"_class":"group","do_objectID":"GROUP-{}","name":"Group {}",{},)"
                              R"("frame":{{"_class":"rect","x":0,"y":0,"width":1000,"height":1000}}{},"layers":[)",
                              level, level, flags, exportOptions);
    }
    writeNestedGroupsPage(folder, std::move(layers), depth, rectangles, 1000);
}

void DocumentGenerator::writeNestedPaintedRectangles(const std::filesystem::path& folder, std::size_t depth,
                                                     std::size_t rectangles, const NestedPlaces& places) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    // These follow the grid that writeNestedGroupsPage lays out, with its 100 columns and its rows
    // that start again after 100. Fitted to 250 rectangles 8 points wide, the groups are 99 * 10 +
    // 8 = 998 wide and 2 * 10 + 8 = 28 high; otherwise they are 1000 square.
    std::size_t columns = std::min<std::size_t>(rectangles, 100);
    std::size_t rows = std::min<std::size_t>((rectangles + 99) / 100, 100);
    double width = places.isFitted ? static_cast<double>(columns - 1) * 10 + places.rectangleWidth : 1000;
    double height = places.isFitted ? static_cast<double>(rows - 1) * 10 + 8 : 1000;
    std::string layers;
    for (std::size_t level = 1; level <= depth; ++level) {
        // A layer's frame is relative to its parent, so the offsets add up: at a place of 2, the
        // fifth group starts 10 points from the artboard's corner.
        layers += fmt::format(R"({{"_class":"group","do_objectID":"GROUP-{}","name":"Group {}",{},)"
                              R"("frame":{{"_class":"rect","x":{},"y":{},"width":{},"height":{}}},"layers":[)",
                              level, level, flags, places.groupPlace, places.groupPlace, width, height);
    }
    constexpr std::string_view redFill =
        R"(,"style":{"_class":"style","fills":[{"_class":"fill","isEnabled":true,"fillType":0,)"
        R"("color":{"_class":"color","red":1,"green":0,"blue":0,"alpha":1},)"
        R"("contextSettings":{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}],)"
        R"("contextSettings":{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}})";
    writeNestedGroupsPage(folder, std::move(layers), depth, rectangles, 1000, redFill, places.rectangleWidth);
}

void DocumentGenerator::writeNestedGroupOnlySlices(const std::filesystem::path& folder, std::size_t depth,
                                                   std::size_t rectangles, bool hasBitmaps) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    std::string layers;
    for (std::size_t level = 1; level <= depth; ++level) {
        // The slice comes first in its group and ends in a comma, which counts on another child to
        // follow: the bitmap, the next group or, in the innermost group, the first rectangle.
        layers += fmt::format(R"({{"_class":"group","do_objectID":"GROUP-{}","name":"Group {}",{},)"
                              R"("frame":{{"_class":"rect","x":0,"y":0,"width":1000,"height":1000}},"layers":[)"
                              R"({{"_class":"slice","do_objectID":"SLICE-{}","name":"Slice {}",{},)"
                              R"("frame":{{"_class":"rect","x":0,"y":0,"width":1000,"height":1000}},)"
                              R"("exportOptions":{{"_class":"exportOptions","layerOptions":2,)"
                              R"("exportFormats":[{{"_class":"exportFormat","fileFormat":"png","scale":1}}]}}}},)",
                              level, level, flags, level, level, flags);
        if (hasBitmaps) {
            // At x 1500 the bitmap lies outside its group's 1000 points and so outside the slice,
            // yet within the artboard, which is 2000 wide here for that reason. The tops step by
            // 10 points and start again after 100 levels.
            layers += fmt::format(R"({{"_class":"bitmap","do_objectID":"BITMAP-{}","name":"Bitmap {}",{},)"
                                  R"("frame":{{"_class":"rect","x":1500,"y":{},"width":10,"height":10}}}},)",
                                  level, level, flags, level % 100 * 10);
        }
    }
    writeNestedGroupsPage(folder, std::move(layers), depth, rectangles, 2000);
}

void DocumentGenerator::writeSlicesBesideBitmaps(const std::filesystem::path& folder, std::size_t count) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    constexpr std::size_t columns = 200;
    constexpr int side = 10;
    std::string layers;
    for (std::size_t square = 0; square < 2 * count; ++square) {
        auto row = square / columns;
        auto column = square % columns;
        // Makes a checkerboard: square 0 is a bitmap, while 1 and 200, the latter at the start of
        // the second row, are slices. Every side of a slice thus touches a bitmap or the edge. As
        // the columns and the total are even, there are exactly `count` of each kind.
        bool isBitmap = (row + column) % 2 == 0;
        layers +=
            fmt::format(R"({}{{"_class":"{}","do_objectID":"LAYER-{}","name":"Layer {}",{},)"
                        R"("frame":{{"_class":"rect","x":{},"y":{},"width":{},"height":{}}}{}}})",
                        square ? "," : "", isBitmap ? "bitmap" : "slice", square, square, flags, column * side,
                        row * side, side, side,
                        isBitmap ? ""
                                 : R"(,"exportOptions":{"_class":"exportOptions",)"
                                   R"("exportFormats":[{"_class":"exportFormat","fileFormat":"png","scale":1}]})");
    }
    // Rounded up so that a partly filled last row still lies in the artboard: a count of 150 gives
    // 300 squares in 2 rows, and an artboard of 2000 by 20.
    auto rows = (2 * count + columns - 1) / columns;
    writeOneArtboardPage(folder, columns * side, rows * side, layers);
    writeDocumentJSON(folder, 1);
}

void DocumentGenerator::writePileOfSymbolMasters(const std::filesystem::path& folder, std::size_t count) {
    std::filesystem::create_directories(folder / "pages");
    auto master = [](std::size_t index, double x, double y) {
        return fmt::format(
            R"({{"_class":"symbolMaster","do_objectID":"MASTER-{}","symbolID":"SYMBOL-{}",)"
            R"("name":"Master {}","isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false,)"
            R"("frame":{{"_class":"rect","x":{},"y":{},"width":50,"height":50}},)"
            R"("includeBackgroundColorInExport":false,"layers":[]}})",
            index, index, index, x, y);
    };
    std::string layers;
    for (std::size_t index = 0; index < count; ++index) {
        // The comma can stand after every one of these, since the three masters below always
        // follow.
        layers += master(index, 0, 0) + ',';
    }
    // These lie far from the pile at (100000, 100000), (99940, 100004) and (99880, 100008). They
    // are listed from right to left with 10 points between them, each 4 points lower than the one
    // before, so their list order and their left-to-right order are opposite. Their identifiers go
    // on from the pile's.
    for (std::size_t index = 0; index < 3; ++index) {
        double step = static_cast<double>(index);
        layers += master(count + index, 100000 - step * 60, 100000 + step * 4) + (index < 2 ? "," : "");
    }
    writeText(pagePath(folder, 0),
              fmt::format(R"({{"_class":"page","do_objectID":"PAGE-1","name":"Page 1","layers":[{}]}})", layers));
    writeDocumentJSON(folder, 1);
}

void DocumentGenerator::writeSharedStyles(const std::filesystem::path& folder, std::size_t count) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    constexpr std::size_t columns = 100;
    auto rows = (count + columns - 1) / columns;
    std::string layers;
    // The i-th text names the i-th text style and also carries the same style and attributes
    // itself, so nothing in it departs from the shared style.
    for (std::size_t index = 0; index < count; ++index) {
        auto content = fmt::format("Text {}", index);
        layers += fmt::format(
            R"({}{{"_class":"text","do_objectID":"TEXT-{}","name":"Text {}",{},"sharedStyleID":"TEXTSTYLE-{}",)"
            R"("frame":{{"_class":"rect","x":{},"y":{},"width":100,"height":20}},"style":{},)"
            R"("attributedString":{{"_class":"attributedString","string":"{}","attributes":[{{"_class":"stringAttribute",)"
            R"("location":0,"length":{},"attributes":{}}}]}}}})",
            index ? "," : "", index, index, flags, index, index % columns * 120, index / columns * 30,
            swatchTextStyle(index), content, content.size(), swatchTextAttributes(index));
    }
    // The leading comma is unconditional because there are as many texts before these; with a
    // count of 0 neither loop writes anything. The rectangles start `rows` rows down, below the
    // texts: for a count of 150 text 120 lies at (2400, 30) and rectangle 120 at (2400, 90).
    for (std::size_t index = 0; index < count; ++index) {
        layers += fmt::format(
            R"(,{{"_class":"rectangle","do_objectID":"RECTANGLE-{}","name":"Rectangle {}",{},"sharedStyleID":"LAYERSTYLE-{}",)"
            R"("points":[],"frame":{{"_class":"rect","x":{},"y":{},"width":20,"height":20}},"style":{}}})",
            index, index, flags, index, index % columns * 120, (rows + index / columns) * 30, swatchFillStyle(index));
    }
    writeOneArtboardPage(folder, columns * 120, 2 * rows * 30, layers);
    // The shared objects get the same count as the layers, so that each "TEXTSTYLE-",
    // "LAYERSTYLE-" and "SWATCH-" reference on the page finds its object.
    writeDocumentJSON(folder, 1, sharedStyleObjects(count));
}

void DocumentGenerator::writeNestedShadowedGroups(const std::filesystem::path& folder, std::size_t depth,
                                                  std::size_t shadowsPerGroup, std::size_t rectangles) {
    std::filesystem::create_directories(folder / "pages");
    constexpr std::string_view flags = R"("isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
    constexpr std::size_t side = 300;
    std::string shadows;
    // The list is built once and repeated in every group, so shadows differ within a group but are
    // the same from level to level.
    for (std::size_t index = 0; index < shadowsPerGroup; ++index) {
        shadows += (index ? "," : "") + shadowJSON(index);
    }
    std::string layers;
    for (std::size_t level = 1; level <= depth; ++level) {
        layers += fmt::format(R"({{"_class":"group","do_objectID":"GROUP-{}","name":"Group {}",{},)"
                              R"("frame":{{"_class":"rect","x":0,"y":0,"width":{},"height":{}}},)"
                              R"("style":{{"_class":"style","shadows":[{}]}},"layers":[)",
                              level, level, flags, side, side, shadows);
    }
    // Groups, rectangles and artboard share one frame of 300 by 300. The groups are closed here
    // rather than by writeNestedGroupsPage, which would lay the rectangles out in a grid.
    layers += rectanglesFilling(rectangles, side, "");
    for (std::size_t level = 1; level <= depth; ++level) {
        layers += "]}";
    }
    writeOneArtboardPage(folder, side, side, layers);
    writeDocumentJSON(folder, 1);
}

void DocumentGenerator::writeLongSwatchName(const std::filesystem::path& folder, std::size_t nameLength,
                                            std::size_t rectangles) {
    std::filesystem::create_directories(folder / "pages");
    // Every rectangle refers to swatch 0 by its identifier and doesn't repeat its name, so the
    // page's size doesn't depend on nameLength.
    writeOneArtboardPage(folder, 100, 100, rectanglesFilling(rectangles, 100, ",\"style\":" + swatchFillStyle(0)));
    // The one swatch takes the place of the default shared objects, and the long name is written a
    // single time, in document.json.
    writeDocumentJSON(folder, 1,
                      fmt::format(R"("sharedSwatches":{{"_class":"swatchContainer","objects":[{{"_class":"swatch",)"
                                  R"("do_objectID":"SWATCH-0","name":"{}","value":{}}}]}},)",
                                  std::string(nameLength, 's'), swatchColor(0, false)));
}

} // namespace bench
