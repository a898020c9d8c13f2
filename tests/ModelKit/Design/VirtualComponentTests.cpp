/*
 * Checks the JSON of virtual components in two shapes: the dump, which is both read and written,
 * and VirtualComponent, which is only read here. For the dump, the context given to the encoder
 * decides whether root layer identifiers appear, while the context used for decoding makes no
 * difference. Local source identifiers are left out of what is written, so such a component cannot
 * be read back.
 */
#include "ModelKit/Design/VirtualComponent.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::VirtualComponent;
using ModelKit::VirtualComponentDump;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;
using testsupport::importContext;

TEST(VirtualComponentDump, RootLayerIdentifiersAreWrittenOnlyInTheImportForm) {
    // Each input has two expected texts, one for each context of the encoder. Both are checked
    // whichever context was used to decode.
    struct Case {
        const char* input;
        const char* plainOutput;
        const char* importOutput;
    };
    // The identifiers are held in a set, so b, a, b is written as a, b. An empty list and an
    // absent one stay distinct in the import form: the first is written as an empty list, the
    // second not at all. A local variant source is left out in both forms, and the variant keeps
    // its values.
    const Case cases[] = {
        {R"({"sourceId":"s","name":"Button","rootLayerSourceIds":["b","a","b"]})",
         R"({"sourceId":"s","name":"Button"})", R"({"sourceId":"s","name":"Button","rootLayerSourceIds":["a","b"]})"},
        {R"({"sourceId":"s","name":"Button","rootLayerSourceIds":[]})", R"({"sourceId":"s","name":"Button"})",
         R"({"sourceId":"s","name":"Button","rootLayerSourceIds":[]})"},
        {R"({"sourceId":"s","name":"Button"})", R"({"sourceId":"s","name":"Button"})",
         R"({"sourceId":"s","name":"Button"})"},
        {R"({"sourceId":"s","name":"B","variant":{"sourceId":"v","values":[{"name":"Size","value":"L"}]}})",
         R"({"sourceId":"s","name":"B","variant":{"sourceId":"v","values":[{"name":"Size","value":"L"}]}})",
         R"({"sourceId":"s","name":"B","variant":{"sourceId":"v","values":[{"name":"Size","value":"L"}]}})"},
        {R"({"sourceId":"s","name":"B","variant":{"sourceId":"MACOS-v","values":[]}})",
         R"({"sourceId":"s","name":"B","variant":{"values":[]}})",
         R"({"sourceId":"s","name":"B","variant":{"values":[]}})"},
    };
    for (const auto& c : cases) {
        // Decoding in both contexts shows that the plain form also reads the root layer
        // identifiers, although it does not write them.
        for (const auto& context : {platform::json::CodingContext{}, importContext()}) {
            auto component = decodeText<std::shared_ptr<VirtualComponentDump::Component>>(c.input, context);
            EXPECT_EQ(encodeToText(component), c.plainOutput) << c.input;
            EXPECT_EQ(encodeToText(component, importContext()), c.importOutput) << c.input;
        }
    }
}

TEST(VirtualComponentDump, RepeatedRootLayerIdentifiersAreKeptOnce) {
    auto component = decodeText<std::shared_ptr<VirtualComponentDump::Component>>(
        R"({"sourceId":"s","name":"B","rootLayerSourceIds":["x","x","y"]})");
    // Compares the stored set itself, because the plain output would not show the identifiers.
    EXPECT_EQ(component->rootLayerSourceIdentifiers, (std::set<Identifier>{Identifier("x"), Identifier("y")}));
}

TEST(VirtualComponentDump, ALocalSourceIsLeftOutAndCannotBeReadBack) {
    // The factory accepts a local source without complaint, and the loss shows only in the text.
    // The set is present but empty, so its key is still written.
    auto component = VirtualComponentDump::Component::make(Identifier::local(), "B", nullptr, std::set<Identifier>{});
    auto text = encodeToText(component, importContext());
    EXPECT_EQ(text, R"({"name":"B","rootLayerSourceIds":[]})");
    EXPECT_THROW(decodeText<std::shared_ptr<VirtualComponentDump::Component>>(text, importContext()), DecodingError);
}

TEST(VirtualComponentDump, ContainerWritesItsList) {
    auto dump =
        decodeText<std::shared_ptr<VirtualComponentDump>>(R"({"virtualComponents":[{"sourceId":"s","name":"B"}]})");
    EXPECT_EQ(encodeToText(dump), R"({"virtualComponents":[{"sourceId":"s","name":"B"}]})");
    // An empty dump writes its key with an empty list. The key is required on reading, as the next
    // check shows, so leaving it out would make the text unreadable.
    EXPECT_EQ(encodeToText(VirtualComponentDump::make({})), R"({"virtualComponents":[]})");
    EXPECT_THROW(decodeText<std::shared_ptr<VirtualComponentDump>>(R"({})"), DecodingError);
}

TEST(VirtualComponentDump, RejectsMissingOrUnreadableKeys) {
    // The root layer list may be absent, but its entries must be strings. A variant needs both its
    // source and its values, and each value needs a name and a value.
    const char* inputs[] = {
        R"({"name":"B"})",
        R"({"sourceId":"s"})",
        R"({"sourceId":"s","name":"B","rootLayerSourceIds":[1]})",
        R"({"sourceId":"s","name":"B","variant":{"sourceId":"v"}})",
        R"({"sourceId":"s","name":"B","variant":{"values":[]}})",
        R"({"sourceId":"s","name":"B","variant":{"sourceId":"v","values":[{"name":"Size"}]}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<VirtualComponentDump::Component>>(input), DecodingError) << input;
    }
}

TEST(VirtualComponent, DecodesTheSameInBothForms) {
    // The source carries the local prefix on purpose: it must come through unchanged in the import
    // form as well, without being replaced by a new identifier.
    const char* input =
        R"({"sourceId":"MACOS-s","name":"B","variant":{"sourceId":"v","values":[{"name":"N","value":"V"}]}})";
    for (const auto& context : {platform::json::CodingContext{}, importContext()}) {
        auto component = decodeText<std::shared_ptr<VirtualComponent>>(input, context);
        EXPECT_EQ(component->sourceIdentifier, Identifier("MACOS-s"));
        EXPECT_EQ(component->name, "B");
        ASSERT_NE(component->variant, nullptr);
        EXPECT_EQ(component->variant->sourceIdentifier, Identifier("v"));
        // An assertion and not an expectation, since the next line indexes the list and would read
        // past its end if it were empty.
        ASSERT_EQ(component->variant->properties.size(), 1u);
        EXPECT_EQ(component->variant->properties[0]->value, "V");
    }
    // The variant is optional, but one that is present without its values fails the whole
    // component.
    EXPECT_THROW(
        decodeText<std::shared_ptr<VirtualComponent>>(R"({"sourceId":"s","name":"B","variant":{"sourceId":"v"}})"),
        DecodingError);
    EXPECT_THROW(decodeText<std::shared_ptr<VirtualComponent>>(R"({"name":"B"})"), DecodingError);
}
