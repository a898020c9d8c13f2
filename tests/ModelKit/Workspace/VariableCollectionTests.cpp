/*
 * Exercises variable collections, above all how each variable value finds the mode it belongs to.
 * A value names its mode by keys in JSON, but in memory it holds a pointer to one of the
 * collection's own mode objects, resolved when the collection is decoded or made. Encoding writes
 * a different pair of keys from the one most inputs use, so a second read takes another matching
 * path. Groups carry a weak pointer back to their collection, and assigning groups later updates
 * that pointer without resolving modes again.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/VariableCollection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::Variable;
using ModelKit::VariableCollection;
using ModelKit::VariableGroup;
using ModelKit::VariableMode;

namespace {
// A collection of the given modes with one group holding one variable of the given values.
std::string collectionWith(const std::string& modes, const std::string& values) {
    // Both arguments are complete JSON arrays, brackets included.
    return R"({"_id":"C","name":"Theme","modes":)" + modes +
           R"(,"groups":[{"_id":"G","name":"Colours","variables":[{"sourceId":"V","name":"Surface","values":)" +
           values + R"(}],"order":"a"}],"order":"b"})";
}

// The mode keys are bare members without a trailing comma. They go first, as the encoder places
// them, so this helper can also build the text expected in written output.
std::string numberValue(const std::string& modeKeys, int number) {
    return "{" + modeKeys + (modeKeys.empty() ? "" : ",") + R"("type":"number","value":)" + std::to_string(number) +
           "}";
}

std::string arrayOf(const std::vector<std::string>& elements) {
    std::string array = "[";
    for (const auto& element : elements) {
        // The string starts as "[", so a length above 1 means an element is already there and a
        // comma is due. Two elements 1 and 2 give [1,2]; an empty list gives [].
        array += (array.size() > 1 ? "," : "") + element;
    }
    return array + "]";
}

// Needs at least one group with at least one variable, which collectionWith provides. The result
// refers into the variable and is valid no longer than it.
const std::vector<std::shared_ptr<Variable::Value>>& valuesOf(const VariableCollection& collection) {
    return collection.groups().front()->variables.front()->values;
}
} // namespace

TEST(VariableCollection, RoundTrips) {
    // A missing or null remote is written as false, and so is a missing manuallyOrdered. Local
    // identifiers disappear from parent and sourceId as well as from _id.
    const RoundTripCase cases[] = {
        {"every key",
         R"({"_id":"C","name":"Theme","description":"Colours","modes":[{"_id":"M","name":"Light","modeId":"m1"}],)"
         R"("groups":[{"_id":"G","name":"Base","description":"D","variables":[],"order":"a","parent":"P",)"
         R"("manuallyOrdered":true}],"sourceId":"S","remote":true,"order":"b","library":{"name":"Lib"}})"},
        {"defaults are written", R"({"_id":"C","name":"N","modes":[],"groups":[],"order":"b"})",
         R"({"_id":"C","name":"N","modes":[],"groups":[],"remote":false,"order":"b"})"},
        {"null remote", R"({"_id":"C","name":"N","modes":[],"groups":[],"remote":null,"order":"b"})",
         R"({"_id":"C","name":"N","modes":[],"groups":[],"remote":false,"order":"b"})"},
        {"local identifiers are left out",
         R"({"_id":"MACOS-1","name":"N","modes":[],"groups":[{"_id":"MACOS-2","name":"G","variables":[],)"
         R"("order":"a","parent":"MACOS-3"}],"sourceId":"MACOS-4","order":"b"})",
         R"({"name":"N","modes":[],"groups":[{"name":"G","variables":[],"order":"a","manuallyOrdered":false}],)"
         R"("remote":false,"order":"b"})"},
    };
    designmodel::expectRoundTrips<VariableCollection>(cases);
    designmodel::expectRoundTrips<VariableCollection>(cases, designmodel::importContext());
}

TEST(VariableCollection, DecodingFailures) {
    // This value has a type but no content. The error lies deep inside a variable of a group, yet
    // it must fail the whole collection.
    const std::string textWithoutContent = collectionWith("[]", R"([{"type":"text"}])");
    const DecodingFailureCase failures[] = {
        {"remote as text", R"({"_id":"C","name":"N","modes":[],"groups":[],"remote":"true","order":"b"})",
         Kind::typeMismatch},
        {"without identifier", R"({"name":"N","modes":[],"groups":[],"order":"b"})", Kind::keyNotFound},
        {"without modes", R"({"_id":"C","name":"N","groups":[],"order":"b"})", Kind::keyNotFound},
        {"without order", R"({"_id":"C","name":"N","modes":[],"groups":[]})", Kind::keyNotFound},
        {"library without name", R"({"_id":"C","name":"N","modes":[],"groups":[],"order":"b","library":{}})",
         Kind::keyNotFound},
        {"group without order",
         R"({"_id":"C","name":"N","modes":[],"groups":[{"_id":"G","name":"G","variables":[]}],)"
         R"("order":"b"})",
         Kind::keyNotFound},
        {"group flag as text",
         R"({"_id":"C","name":"N","modes":[],"groups":[{"_id":"G","name":"G","variables":[],"order":"a",)"
         R"("manuallyOrdered":"yes"}],"order":"b"})",
         Kind::typeMismatch},
        {"failing value", textWithoutContent.c_str(), Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<VariableCollection>(failures);
}

TEST(VariableCollection, PointsValuesAtItsOwnModes) {
    struct Case {
        const char* name;
        std::string modes;
        std::vector<std::string> values;
        // The index in the collection's modes that each value ends with; -1 for no mode.
        std::vector<int> expectedModes;
    };
    // The meaning of modeId in a value depends on its neighbour. Alone, it is compared with the
    // _id of each mode, so M2 picks index 1. Together with modeName it is compared with the modeId
    // of each mode, so m2 with the name Light still picks index 1, although Light is the name of
    // mode 0. A modeName alone matches nothing, and a value without keys must not match a mode
    // that has no keys either.
    const Case cases[] = {
        {"by identifier",
         R"([{"_id":"M1","name":"Light"},{"_id":"M2","name":"Dark"}])",
         {numberValue(R"("modeId":"M2")", 1), numberValue(R"("modeId":"M1")", 2)},
         {1, 0}},
        {"shared identifier takes the first",
         R"([{"_id":"M","name":"Light"},{"_id":"M","name":"Dark"}])",
         {numberValue(R"("modeId":"M")", 1)},
         {0}},
        {"unknown identifier", R"([{"_id":"M1"}])", {numberValue(R"("modeId":"M9")", 1)}, {-1}},
        {"empty modes",
         "[]",
         {numberValue(R"("modeId":"M1")", 1), numberValue(R"("modeId":"m1","modeName":"Light")", 2),
          numberValue("", 3)},
         {-1, -1, -1}},
        {"modes without identifiers keep light and dark apart",
         R"([{"name":"Light","modeId":"m1"},{"name":"Dark","modeId":"m2"}])",
         {numberValue(R"("modeId":"m1","modeName":"Light")", 1), numberValue(R"("modeId":"m2","modeName":"Dark")", 2)},
         {0, 1}},
        {"pair form matches by mode identifier, not by name",
         R"([{"_id":"M1","name":"Light","modeId":"m1"},{"_id":"M2","name":"Dark","modeId":"m2"}])",
         {numberValue(R"("modeId":"m2","modeName":"Light")", 1)},
         {1}},
        {"a value without a mode keeps none",
         R"([{"name":"Light","modeId":"m1"},{}])",
         {numberValue("", 1), numberValue(R"("modeName":"Light")", 2)},
         {-1, -1}},
        {"an identifier is never matched by mode identifier",
         R"([{"name":"Light","modeId":"m1"}])",
         {numberValue(R"("modeId":"m1")", 1)},
         {-1}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto collection =
            designmodel::decode<VariableCollection>(collectionWith(testCase.modes, arrayOf(testCase.values)));
        // Stops the case here on a size mismatch, because the loop below indexes the values by the
        // expected count.
        ASSERT_EQ(valuesOf(*collection).size(), testCase.expectedModes.size());
        for (std::size_t index = 0; index < testCase.expectedModes.size(); ++index) {
            int expected = testCase.expectedModes[index];
            auto expectedMode = expected < 0 ? nullptr : collection->modes[expected];
            // Compares pointers, so a value must share the collection's own mode object; an equal
            // copy would fail.
            EXPECT_EQ(valuesOf(*collection)[index]->mode, expectedMode) << "value " << index;
        }
    }
}

TEST(VariableCollection, WrittenModesSurviveAnotherRead) {
    const std::string modes = R"([{"_id":"M1","name":"Light","modeId":"m1"},{"_id":"M2","name":"Dark","modeId":"m2"}])";
    // The values name their modes by _id: two that exist, and M9, which does not.
    auto first = designmodel::decode<VariableCollection>(
        collectionWith(modes, arrayOf({numberValue(R"("modeId":"M1")", 1), numberValue(R"("modeId":"M2")", 2),
                                       numberValue(R"("modeId":"M9")", 3)})));
    auto written = platform::json::encodeToText(first);
    // The input gave only M2, but the output holds the pair form taken from the resolved mode:
    // modeId m2 and modeName Dark.
    EXPECT_NE(written.find(numberValue(R"("modeId":"m2","modeName":"Dark")", 2)), std::string::npos) << written;
    // The unresolved M9 is not preserved; the third value is written with no mode keys at all.
    EXPECT_NE(written.find(numberValue("", 3)), std::string::npos) << written;

    auto second = designmodel::decode<VariableCollection>(written);
    // This read matches by the pair form, where the first one matched by _id. Both paths must lead
    // to the same positions.
    EXPECT_EQ(valuesOf(*second)[0]->mode, second->modes[0]);
    EXPECT_EQ(valuesOf(*second)[1]->mode, second->modes[1]);
    EXPECT_EQ(valuesOf(*second)[2]->mode, nullptr);
}

TEST(VariableCollection, MakeRepointsModesFromAnotherCollection) {
    auto other = designmodel::decode<VariableCollection>(
        collectionWith(R"([{"_id":"M1"},{"_id":"M2"}])",
                       arrayOf({numberValue(R"("modeId":"M1")", 1), numberValue(R"("modeId":"M2")", 2)})));
    // Shares the identifier M2 with a mode of the other collection but is a separate object, so
    // the pointer checks below can tell them apart.
    auto ownMode = VariableMode::make({.identifier = Identifier("M2"), .name = "Dark"});
    auto group = other->groups().front();
    auto collection = VariableCollection::make({.identifier = Identifier("C2"),
                                                .name = "Theme",
                                                .modes = {ownMode},
                                                .groups = {group},
                                                .isRemote = false,
                                                .order = "a"});
    // M1 has no counterpart among the new modes, so the value loses its mode instead of keeping
    // one from the other collection.
    EXPECT_EQ(valuesOf(*collection)[0]->mode, nullptr);
    EXPECT_EQ(valuesOf(*collection)[1]->mode, ownMode);
    // The group is the very object the other collection was read with, not a copy, so making this
    // collection changes the group's owner and its values' modes for anyone else holding it.
    EXPECT_EQ(group->collection.lock(), collection);
    EXPECT_TRUE(collection->barrel.expired());
}

TEST(VariableCollection, GroupsPointBackToTheirCollection) {
    auto collection = designmodel::decode<VariableCollection>(
        collectionWith(R"([{"_id":"M1"}])", arrayOf({numberValue(R"("modeId":"M1")", 1)})));
    auto removed = collection->groups().front();
    EXPECT_EQ(removed->collection.lock(), collection);

    // Held before the swap. The replacement group reuses the same variables, so this value still
    // belongs to the collection afterwards.
    auto value = valuesOf(*collection).front();
    auto replacement =
        VariableGroup::make(Identifier("G2"), "New", std::nullopt, removed->variables, "c", std::nullopt, false);
    EXPECT_TRUE(replacement->collection.expired());
    // The new mode has the same identifier M1 and is in place before the groups are assigned. If
    // setGroups resolved modes again, the value would now point at it.
    collection->modes = {VariableMode::make({.identifier = Identifier("M1")})};
    collection->setGroups({replacement});
    EXPECT_EQ(replacement->collection.lock(), collection);
    // A group that leaves keeps its back pointer, so the pointer does not prove that the
    // collection still lists the group.
    EXPECT_EQ(removed->collection.lock(), collection);
    EXPECT_NE(value->mode, collection->modes.front()) << "assigning groups re-points no value";

    auto appended = VariableGroup::make(Identifier("G3"), "More", std::nullopt, {}, "d", std::nullopt, true);
    // The callback only appends; modifyGroups itself must link the new group to the collection.
    collection->modifyGroups([&](auto& groups) { groups.push_back(appended); });
    EXPECT_EQ(appended->collection.lock(), collection);
}
