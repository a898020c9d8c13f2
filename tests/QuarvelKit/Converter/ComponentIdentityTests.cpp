/*
 * Checks how a group that was detached from a symbol is traced back to its component. Each test
 * builds a group whose `userInfo` holds the records left by plugins or by Sketch, and passes it to
 * `ComponentIdentity::of` with a lookup from symbol identifiers to masters, the library names and
 * the options. The result carries the component's identifier, name and source, a new name for the
 * layer and the export formats to take over, each left empty when there is nothing to say.
 */
#include "QuarvelKit/Converter/ComponentIdentity.hpp"

#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using QuarvelKit::ComponentIdentity;
using QuarvelKit::QuarvelOptions;
using QuarvelKitTests::decodeLayer;
using QuarvelKitTests::groupJson;
using QuarvelKitTests::sharedLayer;
using QuarvelKitTests::symbolMasterJson;

// The text starts with a comma because it is appended to the members of a group. Several records
// can be passed at once if the caller joins them with commas.
std::string userInfo(std::string_view records) {
    return fmt::format(R"(, "userInfo": {{{}}})", records);
}

// The key is put together by joining adjacent string literals, so the prefix macro has to expand
// to a literal. The record itself is raw JSON, braces included.
std::string tindrel(std::string_view record) {
    return fmt::format(R"("{}": {})", QUARVEL_REVERSE_DNS_PREFIX ".sketchPlugin.Tindrel", record);
}

// Only `symbolID` leads to the master. The "X" is there to show up if the record's own
// `do_objectID` were taken, as the cases expect the identifier M1 of the master's layer.
std::string sketchDetach(std::string_view symbolIdentifier) {
    return fmt::format(R"("com.sketch.detach": {{"symbolMaster": {{"do_objectID": "X", "symbolID": "{}"}}}})",
                       symbolIdentifier);
}

std::string anima(std::string_view symbolIdentifier) {
    return fmt::format(R"("com.animaapp.stc-sketch-plugin": {{"animaDetachedSymbolMasterID": "{}"}})",
                       symbolIdentifier);
}

// It begins with a comma so that it can follow `userInfo(...)` in the same group.
const std::string png = R"(, "exportOptions": {"exportFormats": [{"scale": 1, "fileFormat": "png"}]})";

// The master Buttons/Primary of the symbol S1, with its layer identifier M1.
std::shared_ptr<const QuarvelKit::Layer> master(std::string_view members = "") {
    // The fixture names a layer after its identifier, so the 12 characters of `"name": "M1"` are
    // swapped for the real name. If the fixture wrote that member differently, `find` would return
    // npos and `replace` would throw instead of leaving the wrong name in place.
    auto json = symbolMasterJson("M1", "S1", "", members);
    json.replace(json.find(R"("name": "M1")"), 12, R"("name": "Buttons/Primary")");
    return sharedLayer(json);
}

struct IdentityCase {
    // Appears in failure messages only. Test names are built from the index, because googletest
    // does not accept spaces in them.
    const char* description;
    std::string groupMembers;
    QuarvelOptions options;
    // The keys are symbol identifiers such as S1, not the layer identifiers of the masters.
    ComponentIdentity::LibraryNamesBySymbolIdentifier libraryNames;
    std::optional<std::string> identifier;
    std::optional<std::string> name;
    std::optional<ModelKit::ComponentSource> source;
    // The name the group's layer is to take; empty when the layer keeps its own.
    std::optional<std::string> layerName;
};

class ComponentIdentityTests : public testing::TestWithParam<IdentityCase> {};

TEST_P(ComponentIdentityTests, NamesTheComponentBehindAGroup) {
    const auto& testCase = GetParam();
    auto groupLayer = decodeLayer(groupJson("G", "", testCase.groupMembers));
    // S1 is the one symbol that exists. Any other identifier gives null, which stands for a master
    // that cannot be found.
    auto lookup = [](const std::string& symbolIdentifier) { return symbolIdentifier == "S1" ? master() : nullptr; };
    auto identity = ComponentIdentity::of(groupLayer, lookup, testCase.libraryNames, testCase.options);
    std::optional<std::string> identifier;
    if (identity.identifier) {
        identifier = identity.identifier->rawValue();
    }
    EXPECT_EQ(identifier, testCase.identifier) << testCase.description;
    EXPECT_EQ(identity.name, testCase.name) << testCase.description;
    EXPECT_EQ(identity.source, testCase.source) << testCase.description;
    EXPECT_EQ(identity.layerName, testCase.layerName) << testCase.description;
}

const auto local = ModelKit::ComponentSource::local();

// The cases fix what wins over what. A library name in the Tindrel record beats the one listed for
// the symbol, and the listed one applies to Sketch's record but not to Anima's, whose source stays
// local even with S1 listed under "Kit". Component names lose the "-g-" prefix and the group path,
// "Buttons/Primary" becoming "Primary", unless `keepGroupedSymbolNames` is set; the layer name
// keeps the full path in both cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentIdentityTests,
    testing::Values(IdentityCase{"a plain group is no component", "", {}, {}, {}, {}, {}, {}},
                    IdentityCase{"the Tindrel record names the component without the prefix",
                                 userInfo(tindrel(R"({"componentName": "-g-Card", "componentIdentifier": "C1"})")),
                                 {},
                                 {},
                                 "C1",
                                 "Card",
                                 local,
                                 {}},
                    IdentityCase{"a Tindrel record may name a component without an identifier",
                                 userInfo(tindrel(R"({"componentName": "Card", "libraryName": "Kit"})")),
                                 {},
                                 {},
                                 {},
                                 "Card",
                                 ModelKit::ComponentSource::library("Kit"),
                                 {}},
                    IdentityCase{"Sketch's detach record leads to the master, whose name the group takes",
                                 userInfo(sketchDetach("S1")),
                                 {},
                                 {},
                                 "M1",
                                 "Primary",
                                 local,
                                 "Buttons/Primary"},
                    IdentityCase{"an instance may keep its own name",
                                 userInfo(sketchDetach("S1")),
                                 QuarvelOptions::useSymbolInstanceNames,
                                 {},
                                 "M1",
                                 "Primary",
                                 local,
                                 {}},
                    IdentityCase{"component names may keep their group path",
                                 userInfo(sketchDetach("S1")),
                                 QuarvelOptions::keepGroupedSymbolNames,
                                 {},
                                 "M1",
                                 "Buttons/Primary",
                                 local,
                                 "Buttons/Primary"},
                    IdentityCase{"a master copied from a library names the library",
                                 userInfo(sketchDetach("S1")),
                                 {},
                                 {{"S1", "Kit"}},
                                 "M1",
                                 "Primary",
                                 ModelKit::ComponentSource::library("Kit"),
                                 "Buttons/Primary"},
                    IdentityCase{"the Tindrel library name wins over the document's",
                                 userInfo(sketchDetach("S1") + "," + tindrel(R"({"libraryName": "Own"})")),
                                 {},
                                 {{"S1", "Kit"}},
                                 "M1",
                                 "Primary",
                                 ModelKit::ComponentSource::library("Own"),
                                 "Buttons/Primary"},
                    IdentityCase{"the Anima plugin's record leads to the master too",
                                 userInfo(anima("S1")),
                                 {},
                                 {{"S1", "Kit"}},
                                 "M1",
                                 "Primary",
                                 local,
                                 "Buttons/Primary"},
                    IdentityCase{"a master that cannot be found leaves the group plain",
                                 userInfo(sketchDetach("S2")),
                                 {},
                                 {},
                                 {},
                                 {},
                                 {},
                                 {}}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return "case" + std::to_string(info.index); });

// A group takes one of its master's formats, however many the master has: only that it exports counts, and a copy of
// every format for every group detached from the master would multiply them.
TEST(ComponentIdentity, AGroupWithoutExportFormatsExportsLikeItsMaster) {
    // Three formats, so that a result of one can only come from picking and not from copying the
    // list.
    const std::string manyFormats =
        R"(, "exportOptions": {"exportFormats": [{"scale": 1, "fileFormat": "png"}, {"scale": 2, "fileFormat": "png"},
        {"scale": 1, "fileFormat": "pdf"}]})";
    // This lookup ignores the identifier and builds a new master on each call.
    auto lookup = [&](const std::string&) { return master(manyFormats); };
    auto bare = decodeLayer(groupJson("G", "", userInfo(sketchDetach("S1"))));
    auto identity = ComponentIdentity::of(bare, lookup, {}, {});
    ASSERT_TRUE(identity.exportFormats);
    EXPECT_EQ(identity.exportFormats->size(), 1u);

    // The group now has a format of its own, so nothing is taken from the master, and the empty
    // result says so.
    auto exporting = decodeLayer(groupJson("G", "", userInfo(sketchDetach("S1")) + png));
    EXPECT_FALSE(ComponentIdentity::of(exporting, lookup, {}, {}).exportFormats);
}

} // namespace
