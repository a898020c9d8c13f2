/*
 * Checks one table of required parts from three sides. A row of requiredParts() names a type and a
 * key and carries closures that build the type without the part and encode it after the part was
 * removed. The first test expects MissingPartError from the factories, the second EncodingError at
 * the right path. The third grows the smallest document each listed type decodes, steering by the
 * decoder's own errors, then removes its object members one at a time. What proves required is
 * compared, in both directions, with the rows and the parts held by value.
 */
#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Collaboration/Comment.hpp"
#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Collaboration/FlowLabelNode.hpp"
#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowPlaceholderNode.hpp"
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"
#include "ModelKit/Collaboration/NoteKind.hpp"
#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Blur.hpp"
#include "ModelKit/Design/Border.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Commit.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/ComponentProperty.hpp"
#include "ModelKit/Design/Destination.hpp"
#include "ModelKit/Design/Fill.hpp"
#include "ModelKit/Design/Gradient.hpp"
#include "ModelKit/Design/Grid.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/LayerConstraints.hpp"
#include "ModelKit/Design/Layout.hpp"
#include "ModelKit/Design/Link.hpp"
#include "ModelKit/Design/RangedTextStyle.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Shadow.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/SourceFile.hpp"
#include "ModelKit/Design/TextStyle.hpp"
#include "ModelKit/Design/VariableInfo.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "ModelKit/Service/APIConfiguration.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateAnnouncement.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"
#include "ModelKit/Service/APIConfigurationCharacterCount.hpp"
#include "ModelKit/Service/APIConfigurationEndpoint.hpp"
#include "ModelKit/Service/APIConfigurationOptimizely.hpp"
#include "ModelKit/Service/APIConfigurationQuantityCount.hpp"
#include "ModelKit/Service/APIConfigurationSlack.hpp"
#include "ModelKit/Service/Integration.hpp"
#include "ModelKit/Service/IntegrationJira.hpp"
#include "ModelKit/Service/OnboardingVideo.hpp"
#include "ModelKit/Service/Plan.hpp"
#include "ModelKit/Service/SingleSignOn.hpp"
#include "ModelKit/Service/User.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Workspace/BarrelColor.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/BarrelTextStyle.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/ConnectedComponent.hpp"
#include "ModelKit/Workspace/Metadata.hpp"
#include "ModelKit/Workspace/Organization.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/REMPreferences.hpp"
#include "ModelKit/Workspace/Section.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "ModelKit/Workspace/StyleguideLinkedProject.hpp"
#include "ModelKit/Workspace/Tag.hpp"
#include "ModelKit/Workspace/TagGroup.hpp"
#include "ModelKit/Workspace/Variable.hpp"
#include "ModelKit/Workspace/VariableCollection.hpp"
#include "ModelKit/Workspace/VariableGroup.hpp"
#include "ModelKit/Workspace/VariableMode.hpp"
#include "ModelKit/Workspace/WorkflowStatus.hpp"
#include "Platform/Json/Errors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Every part that a type's decoder requires and that the type holds by pointer or as an optional, in one table: its
// factory refuses it missing, and encoding it after it was taken away fails at its path from the root. A last test
// finds the parts the decoders require, so that a part added without a row here fails it.
namespace {

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::Decoder;
using platform::json::DecodingError;
using platform::json::Encoder;
using platform::json::encodeToText;

using Path = std::vector<std::string>;

// Builds a holder by reading it. The rows call it afresh inside their closures, so taking a part
// from one holder leaves the next one whole.
template <class T> testsupport::Decoded<T> decoded(const std::string& text) {
    return designmodel::decode<T>(text);
}

// The helpers from here on must give values that encode without error: a fault in one of them
// would surface at the first element of secondWithoutPart's document instead of at the part under
// test.
std::shared_ptr<ModelKit::Color> aColor() {
    return ModelKit::Color::make({.identifier = Identifier("c1"), .alpha = 1});
}

std::shared_ptr<ModelKit::TextStyle> aTextStyle() {
    return ModelKit::TextStyle::make({.fontName = "Inter", .fontSize = 12});
}

// The single stop is what the Gradient.Stop row reaches as stops[0], which gives its path the
// component "[0]" below "colorStops".
std::shared_ptr<ModelKit::Gradient> aGradient() {
    return ModelKit::Gradient::make({.stops = {ModelKit::Gradient::Stop::make(0, aColor())}});
}

// A border whose fill's keys join the border's own object.
std::shared_ptr<ModelKit::Border> aBorder(ModelKit::Fill::Kind kind) {
    // Fill and border are complete, so a Border row only has to empty the fill's payload. Because
    // the fill's keys are written into the border's object, the path of such a row has no
    // component for the fill.
    return ModelKit::Border::make(
        {.thickness = 1, .fill = ModelKit::Fill::make(std::move(kind), 1, std::nullopt, std::nullopt)});
}

// The snapshot is itself a required part of the version. The Screen and Component rows need it
// present, so that the version is the only thing they miss, while the Version row removes it from
// inside a screen.
std::shared_ptr<ModelKit::Version> aVersion() {
    return ModelKit::Version::make(
        {.identifier = Identifier("v1"), .snapshot = ModelKit::Snapshot::make({.identifier = Identifier("s1")})});
}

// A complete end for a connector. The two factory rows of Flow.Connector pass one such point and
// leave the other out, so the error can name only the end that is missing.
std::shared_ptr<Flow::Connector::Point> aPoint() {
    return Flow::Connector::Point::make(Identifier("n1"),
                                        Flow::Connector::Point::NodePosition::make({1, 2}, std::nullopt, 0));
}

// Both ends carry a node position, so three rows can share this text, each removing something
// different: the start, the end, or the position inside the start.
const std::string connector = R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
                              R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})";

// The category holds two colours, and one row is written for each. With the other colour still in
// place, the failure has to name the one removed.
const std::string jiraStatus =
    R"({"name":"Done","statusCategory":{"name":"done","backgroundColor":{"r":1,"g":2,"b":3,"a":1},)"
    R"("textColor":{"r":1,"g":2,"b":3,"a":1}}})";

// A whole configuration, since the first element must encode without error. Four rows share it and
// remove url, charLimit, countLimit or slack. If the decoder comes to require another key, this
// text needs it as well, or those rows fail while decoding, before they reach the encoder.
const std::string configuration =
    R"({"url":{"api":"https://a.test","pusherBatchAuth":"https://a.test","image":"https://a.test",)"
    R"("cdn":"https://a.test","extensions":"https://a.test","figma":"https://a.test","scene":"https://a.test",)"
    R"("s3Accelerate":"https://a.test","macAppUpdate":"https://a.test","macAppBetaUpdate":"https://a.test",)"
    R"("webApp":"https://a.test"},"charLimit":{"dotCommentNote":1,"versionCommitMessage":2,"screenDescription":3,)"
    R"("projectDescription":4,"componentDescription":5,"styleguideDescription":6,"colorName":7,"textStyleName":8,)"
    R"("screenName":9,"spacingTokenName":10,"spacingSectionDescription":11,"workflowStatusName":12,)"
    R"("organizationSectionName":13,"organizationSectionDescription":14,"organizationSectionLinkTitle":15,)"
    R"("componentVariantPropertyName":16,"componentVariantPropertyValue":17,"userEmail":18,)"
    R"("surveyResponseComment":19,"flowNodeText":20},"plans":[],"countLimit":{"focus":1,"cancellationAlertDay":2,)"
    R"("workflowStatus":3,"organizationSectionLink":4,"screenVariantOnboardingDayLimit":5,)"
    R"("screenVariantOnboardingScreenLimit":6,"nestedSectionOnboardingScreenLimit":7,"flowOnboardingNodeLimit":8,)"
    R"("annotationsOnboardingDayLimit":9,"surveyDelayTimeInMilliseconds":10},)"
    R"("slack":{"clientId":"c1","scopes":"s","oauthURL":"https://a.test"}})";

// Encodes {"items":[holder, holder without its part]}: the failure then lies below the root, in the second element,
// after a whole first one.
template <class Make, class TakeAway> std::function<std::string()> secondWithoutPart(Make make, TakeAway takeAway) {
    // Captured by value: the closure is stored in a static table and runs long after the arguments
    // of this call are gone.
    return [make, takeAway] {
        auto holder = make();
        takeAway(holder);
        // make() is called a second time on purpose. Most holders are pointers, so putting the
        // same one in twice would leave the first element without its part too, and the failure
        // would come at "[0]" rather than "[1]". The element type is taken from holder, so that
        // plain structs work as well as pointers.
        std::map<std::string, std::vector<decltype(holder)>> document{{"items", {make(), holder}}};
        return encodeToText(document);
    };
}

// One required part and the two ways to leave it out. The rows are filled in by position, so a
// field added here has to go into the same place in each row.
struct RequiredPartRow {
    // The type whose decoder requires the part, named as in the decoders' list below.
    const char* type;
    // The part's JSON key; none for a part whose keys join its holder's own object.
    const char* key;
    // The part's one name, which the MissingPartError of its factory and the EncodingError of its encoding both
    // give: the name of the type whose keys hold it, and its key.
    const char* part;
    // The factory that must refuse the part missing; none for a type that only its decoder builds, which never
    // leaves the part out, or whose factory takes the part by value.
    std::function<void()> makeWithoutPart;
    // Returns the text only if encoding went through, which the test counts as a failure and
    // prints.
    std::function<std::string()> encodeWithoutPart;
    // Where the encoding fails below the holder that secondWithoutPart encodes.
    Path pathInHolder;
};

// The fill, border and variable rows assign an empty shared_ptr of the payload's own type, so the
// payload still stands for a colour or a gradient while holding nothing. The Border rows name the
// part "Fill.color" or "Fill.gradient", because the part's name follows the type that reads the
// key, while the row's type is the one whose decoder is probed.
const std::vector<RequiredPartRow>& requiredParts() {
    using Configuration = ModelKit::APIConfiguration;
    using Status = ModelKit::IntegrationJira::Attachment::Details::Status;
    using ModelKit::Fill;
    using ModelKit::Variable;
    // Built once, on the first call, and shared by the tests. The type and key are compared as
    // plain strings with what the last test finds, so they must be spelled just as in
    // decodedTypes() and in the JSON: the endpoint member, for example, is listed under its key
    // "url".
    static const std::vector<RequiredPartRow> rows = {
        {"Flow.Group",
         "color",
         "Flow.Group.color",
         [] { Flow::Group::make(Identifier("g1"), "G", nullptr); },
         secondWithoutPart([] { return Flow::Group::make(Identifier("g1"), "G", aColor()); },
                           [](auto& group) { group->color = nullptr; }),
         {"color"}},
        {"Flow.ShapeNode",
         "color",
         "Flow.ShapeNode.color",
         [] {
             // The position and size are given, which leaves the null colour as the only reason to
             // refuse.
             Flow::ShapeNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", nullptr, false);
         },
         secondWithoutPart(
             [] {
                 // The same call with a colour, so that the holder differs from the refused one in
                 // that part alone.
                 return Flow::ShapeNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", aColor(), false);
             },
             [](auto& node) { node->color = nullptr; }),
         {"color"}},
        {"Flow.Connector",
         "start",
         "Flow.Connector.start",
         [] { Flow::Connector::make({.identifier = Identifier("c1"), .endPoint = aPoint()}); },
         secondWithoutPart([] { return decoded<Flow::Connector>(connector); },
                           [](auto& made) { made->startPoint = nullptr; }),
         {"start"}},
        {"Flow.Connector",
         "end",
         "Flow.Connector.end",
         [] { Flow::Connector::make({.identifier = Identifier("c1"), .startPoint = aPoint()}); },
         secondWithoutPart([] { return decoded<Flow::Connector>(connector); },
                           [](auto& made) { made->endPoint = nullptr; }),
         {"end"}},
        {"Flow.Connector.Point",
         "nodePosition",
         "Flow.Connector.Point.nodePosition",
         [] { Flow::Connector::Point::make(Identifier("n1"), nullptr); },
         secondWithoutPart([] { return decoded<Flow::Connector>(connector); },
                           [](auto& made) { made->startPoint->nodePosition = nullptr; }),
         {"start", "nodePosition"}},
        {"Flow.ScreenNode",
         "screen",
         "Flow.ScreenNode.screen",
         [] {
             // The position is supplied, so the error must name the screen. The row for this
             // type's position does the reverse and supplies the screen.
             Flow::ScreenNode::make(Identifier("n1"), platform::Point{1, 2}, nullptr);
         },
         secondWithoutPart(
             [] {
                 return Flow::ScreenNode::make(Identifier("n1"), platform::Point{1, 2},
                                               Flow::Screen::make(Identifier("s1"), "Home"));
             },
             [](auto& node) { node->screen = nullptr; }),
         {"screen"}},
        {"Flow.VariantGroupNode",
         "variantGroup",
         "Flow.VariantGroupNode.variantGroup",
         [] {
             // The group is missing while the identifier of the variant is given: the identifier
             // does not stand in for the group.
             Flow::VariantGroupNode::make(Identifier("n1"), platform::Point{1, 2}, nullptr, Identifier("v1"));
         },
         secondWithoutPart(
             [] {
                 return Flow::VariantGroupNode::make(Identifier("n1"), platform::Point{1, 2},
                                                     Flow::VariantGroup::make(Identifier("v1")), Identifier("v1"));
             },
             [](auto& node) { node->variantGroup = nullptr; }),
         {"variantGroup"}},
        {"Flow.Node",
         "position",
         "Flow.Node.position",
         [] { Flow::Node::make(Identifier("n1"), std::nullopt, std::nullopt); },
         secondWithoutPart(
             [] {
                 // This factory takes an optional position, so the same call with std::nullopt is
                 // what the row's refusal tests.
                 return Flow::Node::make(Identifier("n1"), std::nullopt, platform::Point{1, 2});
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"Flow.ScreenNode",
         "position",
         "Flow.ScreenNode.position",
         [] { Flow::ScreenNode::make(Identifier("n1"), std::nullopt, Flow::Screen::make(Identifier("s1"), "Home")); },
         secondWithoutPart(
             [] {
                 return Flow::ScreenNode::make(Identifier("n1"), platform::Point{1, 2},
                                               Flow::Screen::make(Identifier("s1"), "Home"));
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"Flow.VariantGroupNode",
         "position",
         "Flow.VariantGroupNode.position",
         [] {
             // Here the group is present and the position is not, the counterpart of the row above
             // that leaves out the group.
             Flow::VariantGroupNode::make(Identifier("n1"), std::nullopt, Flow::VariantGroup::make(Identifier("v1")),
                                          Identifier("v1"));
         },
         secondWithoutPart(
             [] {
                 return Flow::VariantGroupNode::make(Identifier("n1"), platform::Point{1, 2},
                                                     Flow::VariantGroup::make(Identifier("v1")), Identifier("v1"));
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"Flow.LabelNode",
         "position",
         "Flow.LabelNode.position",
         nullptr,
         secondWithoutPart(
             [] {
                 // The point is passed by value and cannot be left out of the call, hence the null
                 // factory entry. The member of the finished node is an optional, though, and can
                 // be emptied, so the encoder still has to refuse it.
                 return Flow::LabelNode::make(Identifier("n1"), {1, 2}, std::nullopt, "Start");
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"Flow.ShapeNode",
         "position",
         "Flow.ShapeNode.position",
         nullptr,
         secondWithoutPart(
             [] {
                 // A second row for this type. Rows are told apart by type and key together, so
                 // one type may have as many as it has required parts.
                 return Flow::ShapeNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", aColor(), false);
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"Flow.PlaceholderNode",
         "position",
         "Flow.PlaceholderNode.position",
         nullptr,
         secondWithoutPart(
             [] {
                 // The last argument stays empty in a holder that must encode, so its absence is
                 // no fault; the position is the part under test.
                 return Flow::PlaceholderNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", std::nullopt);
             },
             [](auto& node) { node->position = std::nullopt; }),
         {"position"}},
        {"APIConfigurationAppUpdateWarning",
         "button",
         "APIConfigurationAppUpdateWarning.button",
         nullptr,
         secondWithoutPart(
             [] { return decoded<Configuration::AppUpdateWarning>(R"({"message":"m","button":{"text":"Update"}})"); },
             [](auto& warning) { warning->button = nullptr; }),
         {"button"}},
        {"APIConfigurationAppUpdateAnnouncement.Popup",
         "button",
         "APIConfigurationAppUpdateAnnouncement.Popup.button",
         nullptr,
         secondWithoutPart(
             [] {
                 // Read from text, with no factory entry in the row, so just the encoding side is
                 // tested for this part.
                 return decoded<Configuration::AppUpdateAnnouncement::Popup>(
                     R"({"title":"New","message":"m","button":{"text":"Get"}})");
             },
             [](auto& popup) { popup->button = nullptr; }),
         {"button"}},
        {"APIConfiguration",
         "url",
         "APIConfiguration.url",
         nullptr,
         secondWithoutPart([] { return decoded<Configuration>(configuration); },
                           [](auto& made) { made->endpoint = nullptr; }),
         {"url"}},
        {"APIConfiguration",
         "charLimit",
         "APIConfiguration.charLimit",
         nullptr,
         secondWithoutPart([] { return decoded<Configuration>(configuration); },
                           [](auto& made) { made->characterCount = nullptr; }),
         {"charLimit"}},
        {"APIConfiguration",
         "countLimit",
         "APIConfiguration.countLimit",
         nullptr,
         secondWithoutPart([] { return decoded<Configuration>(configuration); },
                           [](auto& made) { made->quantityCount = nullptr; }),
         {"countLimit"}},
        {"APIConfiguration",
         "slack",
         "APIConfiguration.slack",
         nullptr,
         secondWithoutPart([] { return decoded<Configuration>(configuration); },
                           [](auto& made) { made->slack = nullptr; }),
         {"slack"}},
        {"IntegrationJira.Attachment.Details.Status.Category",
         "backgroundColor",
         "IntegrationJira.Attachment.Details.Status.Category.backgroundColor",
         nullptr,
         secondWithoutPart([] { return decoded<Status>(jiraStatus); },
                           [](auto& status) { status->category.backgroundColor = nullptr; }),
         {"statusCategory", "backgroundColor"}},
        {"IntegrationJira.Attachment.Details.Status.Category",
         "textColor",
         "IntegrationJira.Attachment.Details.Status.Category.textColor",
         nullptr,
         secondWithoutPart([] { return decoded<Status>(jiraStatus); },
                           [](auto& status) { status->category.textColor = nullptr; }),
         {"statusCategory", "textColor"}},
        {"SpacingToken",
         "color",
         "SpacingToken.color",
         [] { ModelKit::SpacingToken::make(Identifier("t1"), "T", nullptr, 4); },
         secondWithoutPart([] { return ModelKit::SpacingToken::make(Identifier("t1"), "T", aColor(), 4); },
                           [](auto& token) { token->color = nullptr; }),
         {"color"}},
        {"WorkflowStatus",
         "color",
         "WorkflowStatus.color",
         [] { ModelKit::WorkflowStatus::make(Identifier("w1"), "W", nullptr); },
         secondWithoutPart([] { return ModelKit::WorkflowStatus::make(Identifier("w1"), "W", aColor()); },
                           [](auto& status) { status->color = nullptr; }),
         {"color"}},
        {"BarrelMember",
         "user",
         "BarrelMember.user",
         [] { ModelKit::BarrelMember::make(nullptr); },
         secondWithoutPart([] { return ModelKit::BarrelMember::make(ModelKit::User::make(Identifier("u1"), "a@b.c")); },
                           [](auto& member) { member->user = nullptr; }),
         {"user"}},
        {"Shadow",
         "color",
         "Shadow.color",
         [] { ModelKit::Shadow::make(ModelKit::Shadow::Kind::outer, 0, 2, 4, 0, nullptr); },
         secondWithoutPart([] { return ModelKit::Shadow::make(ModelKit::Shadow::Kind::outer, 0, 2, 4, 0, aColor()); },
                           [](auto& shadow) { shadow->color = nullptr; }),
         {"color"}},
        {"Gradient.Stop",
         "color",
         "Gradient.Stop.color",
         [] { ModelKit::Gradient::Stop::make(0.5, nullptr); },
         secondWithoutPart([] { return aGradient(); }, [](auto& gradient) { gradient->stops[0]->color = nullptr; }),
         {"colorStops", "[0]", "color"}},
        {"RangedTextStyle",
         "style",
         "RangedTextStyle.style",
         [] {
             // The range is a plain value and always present; the null style is what the factory
             // has to refuse.
             ModelKit::RangedTextStyle::make({0, 4}, nullptr);
         },
         secondWithoutPart(
             [] {
                 return ModelKit::RangedTextStyle::make({0, 4}, aTextStyle());
             },
             [](auto& style) { style->textStyle = nullptr; }),
         {"style"}},
        {"Dot",
         "color",
         "Dot.color",
         [] { ModelKit::Dot::make({.identifier = Identifier("d1")}); },
         secondWithoutPart([] { return ModelKit::Dot::make({.identifier = Identifier("d1"), .color = aColor()}); },
                           [](auto& dot) { dot->color = nullptr; }),
         {"color"}},
        {"NoteKind",
         "color",
         "NoteKind.color",
         [] { ModelKit::NoteKind::make(Identifier("k1"), "Kind", nullptr, false); },
         secondWithoutPart([] { return ModelKit::NoteKind::make(Identifier("k1"), "Kind", aColor(), false); },
                           [](auto& kind) { kind->color = nullptr; }),
         {"color"}},
        {"Version",
         "snapshot",
         "Version.snapshot",
         [] { ModelKit::Version::make({.identifier = Identifier("v1")}); },
         secondWithoutPart(
             [] { return ModelKit::Screen::make({.identifier = Identifier("s1"), .latestVersion = aVersion()}); },
             [](auto& screen) { screen->latestVersion()->setSnapshot(nullptr); }),
         {"latestVersion", "snapshot"}},
        {"Screen",
         "latestVersion",
         "Screen.latestVersion",
         [] { ModelKit::Screen::make({.identifier = Identifier("s1")}); },
         secondWithoutPart(
             [] { return ModelKit::Screen::make({.identifier = Identifier("s1"), .latestVersion = aVersion()}); },
             [](auto& screen) { screen->setLatestVersion(nullptr); }),
         {"latestVersion"}},
        {"Component",
         "latestVersion",
         "Component.latestVersion",
         [] { ModelKit::Component::make({.identifier = Identifier("c1")}); },
         secondWithoutPart(
             [] { return ModelKit::Component::make({.identifier = Identifier("c1"), .latestVersion = aVersion()}); },
             [](auto& component) {
                 // The change receives the pointer by reference, so setting it to null takes the
                 // version away without an error at that moment. The refusal must then come from
                 // the encoder, as the row expects.
                 component->modifyLatestVersion([](std::shared_ptr<ModelKit::Version>& version) { version = nullptr; });
             }),
         {"latestVersion"}},
        {"Fill",
         "color",
         "Fill.color",
         [] { Fill::Kind::color(nullptr); },
         secondWithoutPart([] { return Fill::make(Fill::Kind::color(aColor()), 1, std::nullopt, std::nullopt); },
                           [](auto& fill) { fill->kind->payload = std::shared_ptr<ModelKit::Color>(); }),
         {"color"}},
        {"Fill",
         "gradient",
         "Fill.gradient",
         [] { Fill::Kind::gradient(nullptr); },
         secondWithoutPart([] { return Fill::make(Fill::Kind::gradient(aGradient()), 1, std::nullopt, std::nullopt); },
                           [](auto& fill) { fill->kind->payload = std::shared_ptr<ModelKit::Gradient>(); }),
         {"gradient"}},
        {"Border",
         "color",
         "Fill.color",
         [] { Fill::Kind::color(nullptr); },
         secondWithoutPart([] { return aBorder(Fill::Kind::color(aColor())); },
                           [](auto& border) { border->fill->kind->payload = std::shared_ptr<ModelKit::Color>(); }),
         {"color"}},
        {"Border",
         "gradient",
         "Fill.gradient",
         [] { Fill::Kind::gradient(nullptr); },
         secondWithoutPart([] { return aBorder(Fill::Kind::gradient(aGradient())); },
                           [](auto& border) { border->fill->kind->payload = std::shared_ptr<ModelKit::Gradient>(); }),
         {"gradient"}},
        {"Variable.Value",
         "color",
         "Variable.Value.color",
         [] { Variable::Value::Kind::color(nullptr); },
         secondWithoutPart(
             [] { return decoded<Variable::Value>(R"({"type":"color","color":{"r":1,"g":2,"b":3,"a":1}})"); },
             [](auto& value) { value->kind->payload = std::shared_ptr<ModelKit::Color>(); }),
         {"color"}},
        {"SingleSignOn",
         "provider",
         "SingleSignOn.provider",
         nullptr,
         secondWithoutPart(
             [] { return decoded<ModelKit::SingleSignOn>(R"({"provider":{"identifier":"p1","type":"saml"}})"); },
             [](auto& signOn) { signOn->provider = nullptr; }),
         {"provider"}},
        {"Barrel.CandidateTextStyle",
         nullptr,
         "Barrel.CandidateTextStyle.textStyle",
         nullptr,
         secondWithoutPart(
             [] {
                 // A plain struct held by value, which is why the next closure uses a dot. The
                 // style's keys join the candidate's own object, so the row has no key and an
                 // empty path: the failure is reported at the candidate itself, items then "[1]".
                 return ModelKit::Barrel::CandidateTextStyle{"Title", std::nullopt, aTextStyle()};
             },
             [](auto& candidate) { candidate.textStyle = nullptr; }),
         {}},
    };
    return rows;
}

} // namespace

TEST(RequiredPart, FactoriesRefuseEveryMissingRequiredPartNamingIt) {
    for (const auto& row : requiredParts()) {
        // An empty std::function converts to false, and calling one would throw
        // std::bad_function_call. Rows without a factory are covered by the encoding test alone.
        if (!row.makeWithoutPart) {
            continue;
        }
        SCOPED_TRACE(row.part);
        try {
            row.makeWithoutPart();
            // Reached when the factory accepted the missing part. The failure is recorded and the
            // loop goes on, so one run reports each row that went wrong this way.
            ADD_FAILURE() << "made without its part";
        } catch (const ModelKit::MissingPartError& error) {
            // The name is searched together with its quotes, so that a longer name which merely
            // ends or begins with this one does not count: a bare Fill.color would also be found
            // inside a name such as Other.Fill.color.
            EXPECT_NE(std::string(error.what()).find('"' + std::string(row.part) + '"'), std::string::npos)
                << error.what();
        }
    }
}

TEST(RequiredPart, EncodingWithoutARequiredPartFailsAtItsPathFromTheRoot) {
    for (const auto& row : requiredParts()) {
        // A merged part has a null key, and appending a null pointer to a std::string is
        // undefined, so a fixed word takes its place.
        SCOPED_TRACE(std::string(row.type) + " " + (row.key ? row.key : "(merged)"));
        try {
            const auto text = row.encodeWithoutPart();
            ADD_FAILURE() << "encoded as " << text;
        } catch (const platform::json::EncodingError& error) {
            // The first two components come from the document that secondWithoutPart builds; the
            // row adds the rest. For Gradient.Stop the whole path is items, [1], colorStops, [0],
            // color.
            Path expected = {"items", "[1]"};
            expected.insert(expected.end(), row.pathInHolder.begin(), row.pathInHolder.end());
            EXPECT_EQ(error.codingPath(), expected) << error.description();
            // The path must also show up in the readable text, in the form codingPathText gives
            // it, not just in the structured codingPath.
            EXPECT_NE(error.description().find(platform::json::codingPathText(expected)), std::string::npos)
                << error.description();
            EXPECT_NE(error.description().find('"' + std::string(row.part) + '"'), std::string::npos)
                << error.description();
        }
    }
}

namespace {

// A JSON value as the probe below builds it up.
struct Json {
    // The kind decides which one of the fields below counts; the others keep their defaults and
    // are ignored when encoding.
    enum class Kind { null, boolean, number, string, array, object };

    // A default-made value is thus the empty object.
    Kind kind = Kind::object;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> elements;
    // Pairs in a vector keep the document's order and let the last test erase a member by its
    // index. Looking up a key is a linear search, which valueAt does.
    std::vector<std::pair<std::string, Json>> members;

    // Called by the decoding library for the whole text and again, through decode<Json>, for each
    // nested element and member, so a document of any shape is read without a model type.
    static Json decode(const Decoder& decoder) {
        Json json;
        switch (decoder.kind()) {
        case platform::json::ValueKind::null:
            json.kind = Kind::null;
            break;
        case platform::json::ValueKind::boolean:
            json.kind = Kind::boolean;
            json.boolean = decoder.decodeBool();
            break;
        case platform::json::ValueKind::string:
            json.kind = Kind::string;
            json.string = decoder.decodeString();
            break;
        case platform::json::ValueKind::array: {
            json.kind = Kind::array;
            auto elements = decoder.unkeyedContainer();
            while (!elements.isAtEnd()) {
                json.elements.push_back(elements.decode<Json>());
            }
            break;
        }
        case platform::json::ValueKind::object: {
            auto keys = decoder.container();
            for (auto key : keys.allKeys()) {
                // The key's text is copied into a string of its own, so the value does not depend
                // on the decoder after this returns.
                json.members.emplace_back(std::string(key), keys.decode<Json>(key));
            }
            break;
        }
        // What is left after the cases above is read as a number. Whole numbers and fractions
        // alike go into one double.
        default:
            json.kind = Kind::number;
            json.number = decoder.decodeDouble();
        }
        return json;
    }

    // The reverse of decode, needed because the probe edits the tree and then hands text to the
    // decoder under test. Nested values come back here through container.encode.
    void encode(Encoder& encoder) const {
        // Has no default, so that a compiler which checks switches over enums can point here when
        // a kind is added.
        switch (kind) {
        case Kind::null:
            encoder.encodeNil();
            break;
        case Kind::boolean:
            encoder.encodeBool(boolean);
            break;
        case Kind::number:
            encoder.encodeDouble(number);
            break;
        case Kind::string:
            encoder.encodeString(string);
            break;
        case Kind::array: {
            auto container = encoder.unkeyedContainer();
            for (const auto& element : elements) {
                container.encode(element);
            }
            break;
        }
        case Kind::object: {
            auto container = encoder.container();
            for (const auto& [key, value] : members) {
                container.encode(key, value);
            }
            break;
        }
        }
    }
};

// A type the decoders read, with the documents its probe starts from: more than the empty object where a required
// key depends on a discriminator, or where a value must be one the probe's candidates do not guess.
struct DecodedType {
    // Compared as a string with the type of a table row and with the entries held by value; a
    // different spelling shows up as a part without a row.
    std::string name;
    // Gives the error with which the type refuses a text, or nothing when the text decodes. This
    // is all the probe knows about a type.
    std::function<std::optional<DecodingError>(const std::string&)> failure;
    // Each seed is grown and examined on its own, and the keys found required are put together
    // under the type's name.
    std::vector<std::string> seeds;
};

// The lambda hides T behind a plain function of a string, which lets types with nothing in common
// stand in one vector.
template <class T> DecodedType decodedType(std::string name, std::vector<std::string> seeds = {"{}"}) {
    return {std::move(name), [](const std::string& text) { return testsupport::decodingFailure<T>(text); },
            std::move(seeds)};
}

// Every model type that is both read and written.
const std::vector<DecodedType>& decodedTypes() {
    // A type missing from here is not probed, so a new model type has to be added by hand. Fill
    // and Border have a seed for each fill type because color is required under one and gradient
    // under the other. Identifier starts from a string and has no members to remove. User.Offer
    // starts from words the candidates do not contain.
    static const std::vector<DecodedType> types = {
        decodedType<ModelKit::Annotation>("Annotation"),
        decodedType<ModelKit::Comment>("Comment"),
        decodedType<ModelKit::ComponentAnnotation>("ComponentAnnotation"),
        decodedType<ModelKit::Dot>("Dot"),
        decodedType<ModelKit::Flow::Group>("Flow.Group"),
        decodedType<ModelKit::Flow::Connector::Point::NodePosition>("Flow.Connector.Point.NodePosition"),
        decodedType<ModelKit::Flow::Connector::Point>("Flow.Connector.Point"),
        decodedType<ModelKit::Flow::Connector::Label>("Flow.Connector.Label"),
        decodedType<ModelKit::Flow::Connector>("Flow.Connector"),
        decodedType<ModelKit::Flow::LabelNode>("Flow.LabelNode"),
        decodedType<ModelKit::Flow::Node>("Flow.Node"),
        decodedType<ModelKit::Flow::PlaceholderNode>("Flow.PlaceholderNode"),
        decodedType<ModelKit::Flow::ScreenNode>("Flow.ScreenNode"),
        decodedType<ModelKit::Flow::ShapeNode>("Flow.ShapeNode"),
        decodedType<ModelKit::Flow::VariantGroupNode>("Flow.VariantGroupNode"),
        decodedType<ModelKit::NoteKind>("NoteKind"),
        decodedType<ModelKit::Asset::Content>("Asset.Content"),
        decodedType<ModelKit::Asset>("Asset"),
        decodedType<ModelKit::Blur>("Blur"),
        decodedType<ModelKit::Border::IndividualThickness>("Border.IndividualThickness"),
        decodedType<ModelKit::Border::DashPattern>("Border.DashPattern"),
        decodedType<ModelKit::Border>("Border", {R"({})", R"({"fillType":"color"})", R"({"fillType":"gradient"})"}),
        decodedType<ModelKit::Color>("Color"),
        decodedType<ModelKit::Commit>("Commit"),
        decodedType<ModelKit::Component::Variant::Property>("Component.Variant.Property"),
        decodedType<ModelKit::Component::Variant>("Component.Variant"),
        decodedType<ModelKit::Component>("Component"),
        decodedType<ModelKit::ComponentProperty>("ComponentProperty"),
        decodedType<ModelKit::Destination>("Destination", {R"({})", R"({"type":"screen"})"}),
        decodedType<ModelKit::Fill>("Fill", {R"({})", R"({"fillType":"color"})", R"({"fillType":"gradient"})"}),
        decodedType<ModelKit::Gradient::Stop>("Gradient.Stop"),
        decodedType<ModelKit::Gradient>("Gradient"),
        decodedType<ModelKit::Grid::Horizontal>("Grid.Horizontal"),
        decodedType<ModelKit::Grid::Vertical>("Grid.Vertical"),
        decodedType<ModelKit::Grid>("Grid"),
        decodedType<ModelKit::Identifier>("Identifier", {R"("a")"}),
        decodedType<ModelKit::Layer::CornerRadii>("Layer.CornerRadii"),
        decodedType<ModelKit::Layer>("Layer",
                                     {R"({})", R"({"type":"shape"})", R"({"type":"text"})", R"({"type":"group"})"}),
        decodedType<ModelKit::LayerConstraints::Constraint>("LayerConstraints.Constraint"),
        decodedType<ModelKit::LayerConstraints>("LayerConstraints"),
        decodedType<ModelKit::Layout::Padding>("Layout.Padding"),
        decodedType<ModelKit::Layout>("Layout"),
        decodedType<ModelKit::Link>("Link"),
        decodedType<ModelKit::RangedTextStyle>("RangedTextStyle"),
        decodedType<ModelKit::Screen>("Screen"),
        decodedType<ModelKit::Shadow>("Shadow"),
        decodedType<ModelKit::Snapshot::TilingInfo>("Snapshot.TilingInfo"),
        decodedType<ModelKit::Snapshot>("Snapshot"),
        decodedType<ModelKit::SourceFile>("SourceFile"),
        decodedType<ModelKit::TextStyle::TextDecoration>("TextStyle.TextDecoration"),
        decodedType<ModelKit::TextStyle>("TextStyle"),
        decodedType<ModelKit::VariableInfo>("VariableInfo"),
        decodedType<ModelKit::VariableReference>("VariableReference"),
        decodedType<ModelKit::Version>("Version"),
        decodedType<ModelKit::VirtualComponentDump::Component::Variant::Property>(
            "VirtualComponentDump.Component.Variant.Property"),
        decodedType<ModelKit::VirtualComponentDump::Component::Variant>("VirtualComponentDump.Component.Variant"),
        decodedType<ModelKit::VirtualComponentDump::Component>("VirtualComponentDump.Component"),
        decodedType<ModelKit::VirtualComponentDump>("VirtualComponentDump"),
        decodedType<ModelKit::APIConfiguration>("APIConfiguration"),
        decodedType<ModelKit::APIConfigurationAppUpdateAnnouncement::Popup>(
            "APIConfigurationAppUpdateAnnouncement.Popup"),
        decodedType<ModelKit::APIConfigurationAppUpdateAnnouncement::Banner>(
            "APIConfigurationAppUpdateAnnouncement.Banner"),
        decodedType<ModelKit::APIConfigurationAppUpdateAnnouncement::Lifesaver>(
            "APIConfigurationAppUpdateAnnouncement.Lifesaver"),
        decodedType<ModelKit::APIConfigurationAppUpdateAnnouncement>("APIConfigurationAppUpdateAnnouncement"),
        decodedType<ModelKit::APIConfigurationAppUpdateWarning::Button>("APIConfigurationAppUpdateWarning.Button"),
        decodedType<ModelKit::APIConfigurationAppUpdateWarning>("APIConfigurationAppUpdateWarning"),
        decodedType<ModelKit::APIConfigurationCharacterCount>("APIConfigurationCharacterCount"),
        decodedType<ModelKit::APIConfigurationEndpoint>("APIConfigurationEndpoint"),
        decodedType<ModelKit::APIConfigurationOptimizely>("APIConfigurationOptimizely"),
        decodedType<ModelKit::APIConfigurationQuantityCount>("APIConfigurationQuantityCount"),
        decodedType<ModelKit::APIConfigurationSlack>("APIConfigurationSlack"),
        decodedType<ModelKit::Integration::Slack>("Integration.Slack"),
        decodedType<ModelKit::Integration::TeamsChannel>("Integration.TeamsChannel"),
        decodedType<ModelKit::Integration>("Integration"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::IssueKind>(
            "IntegrationJira.Attachment.Details.IssueKind"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::Status::Category>(
            "IntegrationJira.Attachment.Details.Status.Category"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::Status>(
            "IntegrationJira.Attachment.Details.Status"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::Assignee>(
            "IntegrationJira.Attachment.Details.Assignee"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::Priority>(
            "IntegrationJira.Attachment.Details.Priority"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details::ParentIssue>(
            "IntegrationJira.Attachment.Details.ParentIssue"),
        decodedType<ModelKit::IntegrationJira::Attachment::Details>("IntegrationJira.Attachment.Details"),
        decodedType<ModelKit::IntegrationJira::Attachment>("IntegrationJira.Attachment"),
        decodedType<ModelKit::IntegrationJira::Workspace>("IntegrationJira.Workspace"),
        decodedType<ModelKit::IntegrationJira>("IntegrationJira"),
        decodedType<ModelKit::OnboardingVideo>("OnboardingVideo"),
        decodedType<ModelKit::Plan>("Plan"),
        decodedType<ModelKit::Project>("Project"),
        decodedType<ModelKit::Styleguide>("Styleguide"),
        decodedType<ModelKit::ComponentSection>("ComponentSection"),
        decodedType<ModelKit::SingleSignOn::Provider>("SingleSignOn.Provider"),
        decodedType<ModelKit::SingleSignOn>("SingleSignOn"),
        decodedType<ModelKit::User::NotificationSettings>("User.NotificationSettings"),
        decodedType<ModelKit::User::Offer>("User.Offer", {R"({"group":"free","segment":"small"})"}),
        decodedType<ModelKit::User::PrivacyPreferences>("User.PrivacyPreferences"),
        decodedType<ModelKit::User>("User"),
        decodedType<ModelKit::Barrel::CandidateTextStyle>("Barrel.CandidateTextStyle"),
        decodedType<ModelKit::Barrel>("Barrel"),
        decodedType<ModelKit::BarrelColor>("BarrelColor"),
        decodedType<ModelKit::BarrelMember>("BarrelMember"),
        decodedType<ModelKit::BarrelTextStyle>("BarrelTextStyle"),
        decodedType<ModelKit::ComponentSection::Variant::Property>("ComponentSection.Variant.Property"),
        decodedType<ModelKit::ComponentSection::Variant>("ComponentSection.Variant"),
        decodedType<ModelKit::ConnectedComponent::Code>("ConnectedComponent.Code"),
        decodedType<ModelKit::ConnectedComponent::Connection::Metadata::Storybook>(
            "ConnectedComponent.Connection.Metadata.Storybook"),
        decodedType<ModelKit::ConnectedComponent::Connection::Metadata>("ConnectedComponent.Connection.Metadata"),
        decodedType<ModelKit::ConnectedComponent::Connection>("ConnectedComponent.Connection"),
        decodedType<ModelKit::ConnectedComponent>("ConnectedComponent"),
        decodedType<ModelKit::Metadata::Storybook>("Metadata.Storybook"),
        decodedType<ModelKit::Metadata>("Metadata"),
        decodedType<ModelKit::Organization::Section::Link>("Organization.Section.Link"),
        decodedType<ModelKit::Organization::Section>("Organization.Section"),
        decodedType<ModelKit::Organization>("Organization"),
        decodedType<ModelKit::REMPreferences>("REMPreferences"),
        decodedType<ModelKit::Section>("Section"),
        decodedType<ModelKit::SpacingSection>("SpacingSection"),
        decodedType<ModelKit::SpacingToken>("SpacingToken"),
        decodedType<ModelKit::Styleguide::LinkedProject>("Styleguide.LinkedProject"),
        decodedType<ModelKit::Tag>("Tag"),
        decodedType<ModelKit::TagGroup>("TagGroup"),
        decodedType<ModelKit::Variable::Value>(
            "Variable.Value",
            {R"({})", R"({"type":"color"})", R"({"type":"number"})", R"({"type":"text"})", R"({"type":"variable"})"}),
        decodedType<ModelKit::Variable>("Variable"),
        decodedType<ModelKit::VariableCollection::Library>("VariableCollection.Library"),
        decodedType<ModelKit::VariableCollection>("VariableCollection"),
        decodedType<ModelKit::VariableGroup>("VariableGroup"),
        decodedType<ModelKit::VariableMode>("VariableMode"),
        decodedType<ModelKit::WorkflowStatus>("WorkflowStatus"),
    };
    return types;
}

// The values the probe tries, in turn, where a decoder refuses one or misses one.
const std::vector<Json>& candidates() {
    // Made once by a lambda called on the spot, so the vector can be filled in a loop and still be
    // const.
    static const std::vector<Json> values = [] {
        std::vector<Json> made;
        // The order matters. The empty object comes first, so a value ends up as an object
        // wherever the decoder accepts one, and the last test looks at just those members. The
        // address comes last, for strings where a plain "a" is refused.
        for (const char* text : {"{}", "\"a\"", "1", "[]", "true", "\"https://a.test\""}) {
            made.push_back(platform::json::decodeText<Json>(text));
        }
        return made;
    }();
    return values;
}

// The value at a decoding error's path, or null where the path leads nowhere.
Json* valueAt(Json& root, const Path& path) {
    // An empty path returns the root itself. The pointer leads into the document's vectors, so it
    // must not be used after a member or element has been added beside or above it.
    Json* value = &root;
    for (const auto& component : path) {
        // The kind is checked together with the bracket: a component such as "[0]" is an index
        // only inside an array, and inside an object it is looked up as a key.
        if (value->kind == Json::Kind::array && component.front() == '[') {
            // For "[12]" substr leaves "12]", and std::stoul stops at the bracket and returns 12.
            auto index = std::stoul(component.substr(1));
            // An index past the end gives null, which the caller takes as a sign that an element
            // is to be added.
            value = index < value->elements.size() ? &value->elements[index] : nullptr;
        } else if (value->kind == Json::Kind::object) {
            auto member = std::find_if(value->members.begin(), value->members.end(),
                                       [&](const auto& entry) { return entry.first == component; });
            value = member != value->members.end() ? &member->second : nullptr;
        } else {
            // A string, number, boolean or null has nothing below it, so a path that goes on from
            // there leads nowhere.
            value = nullptr;
        }
        // Checked within the loop, before the next component would dereference the pointer.
        if (!value) {
            return nullptr;
        }
    }
    return value;
}

// Puts the next candidate at the path, adding the key or element when it is missing; false when no candidate is
// left or the path leads nowhere. `tried` tells which candidate each probed value holds.
bool placeNextCandidate(Json& document, const Path& path, std::map<Path, std::size_t>& tried) {
    // An error at the root concerns the whole document, and there is no holder to put another
    // value into. The seed itself is then the wrong kind of value.
    if (path.empty()) {
        return false;
    }
    auto* value = valueAt(document, path);
    if (!value) {
        // The value is missing, so its holder is looked up by the path without the last component.
        // Just one level is added per call; if the holder is missing too, the path is given up.
        auto* holder = valueAt(document, Path(path.begin(), path.end() - 1));
        if (!holder) {
            return false;
        }
        if (holder->kind == Json::Kind::object) {
            // The new member starts as the first candidate, the empty object, even if the decoder
            // wants something else. Its next refusal then moves it on.
            holder->members.emplace_back(path.back(), candidates().front());
        } else if (holder->kind == Json::Kind::array) {
            // Added at the end whatever index the path names. For "[0]" in an empty array that is
            // exactly the place asked for.
            holder->elements.push_back(candidates().front());
        } else {
            return false;
        }
        // Records that candidate 0 is in place, so a refusal at the same path goes on with
        // candidate 1 and does not repeat it.
        tried[path] = 0;
        return true;
    }
    auto found = tried.find(path);
    // A value without an entry came with the seed, and its replacement starts at candidate 0.
    // Otherwise the next one is taken: a member holding {} at 0 gets "a" at 1, and then the number
    // at 2.
    auto next = found == tried.end() ? 0 : found->second + 1;
    // There are six candidates, so after the one at index 5 the next would be 6 and the search at
    // this path ends.
    if (next == candidates().size()) {
        return false;
    }
    *value = candidates()[next];
    // Replacing a value discards what was grown inside it, so the records of longer paths that
    // begin with this one go too. For {"start"} that drops {"start", "node"} but keeps {"start"}
    // and {"end"}. The size is compared first, so std::equal does not run past the end of a
    // shorter path.
    std::erase_if(tried, [&](const auto& entry) {
        return entry.first.size() > path.size() && std::equal(path.begin(), path.end(), entry.first.begin());
    });
    tried[path] = next;
    return true;
}

// The smallest document the type's decoder takes, grown from the seed: each key the decoder misses is added and
// each value it refuses is replaced by the next candidate. Nothing when the candidates run out.
std::optional<Json> smallestDocument(const DecodedType& type, const std::string& seed) {
    // As an example of the growth, a decoder that misses "color" turns {} into {"color":{}}. If it
    // then misses "r" in there, the next step gives {"color":{"r":{}}}, and if it refuses that
    // value, "a" and then 1 follow in its place.
    auto document = platform::json::decodeText<Json>(seed);
    std::map<Path, std::size_t> tried;
    // A bound on the steps, so that a decoder whose errors lead round in a circle ends as "no
    // document" instead of hanging the test.
    for (int step = 0; step < 10000; ++step) {
        // The whole document is encoded and decoded anew in each step. One error is acted on at a
        // time, and the next one shows after the repair.
        auto error = type.failure(encodeToText(document));
        if (!error) {
            return document;
        }
        auto path = error->codingPath();
        // For a missing key the path ends at the object that lacks it, so the key has to be
        // appended before a candidate can be placed.
        if (error->kind() == DecodingError::Kind::keyNotFound) {
            const auto& message = error->debugDescription();
            auto first = message.find('"');
            // Cuts out the text between the first and the last quote. In a message such as: No
            // value for "url", the quotes are at 13 and 17, and 17 - 13 - 1 = 3 characters from 14
            // on give url. This depends on the message quoting the key and nothing else; a change
            // of its wording breaks the probe.
            path.push_back(message.substr(first + 1, message.rfind('"') - first - 1));
        }
        if (!placeNextCandidate(document, path, tried)) {
            // The candidates are used up, or the path cannot be filled. The test reports this as a
            // type that needs a better seed.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

using TypeAndKey = std::pair<std::string, std::string>;

// Left without a definition, so an argument that is no pointer to member fails to compile.
template <class> struct MemberTraits;
// Takes the member's declared type out of the pointer's type: for &ModelKit::Gradient::from it
// gives the type of from.
template <class Value, class Holder> struct MemberTraits<Value Holder::*> { using Type = Value; };

// Whether a member holds its value itself, so that it can never be missing: neither a pointer nor an optional.
template <class Member> constexpr bool holdsItsValue = true;
// This and the next line single out the two forms that can be empty. Any other type falls to the
// general case and counts as holding its value.
template <class Value> constexpr bool holdsItsValue<std::shared_ptr<Value>> = false;
template <class Value> constexpr bool holdsItsValue<std::optional<Value>> = false;

// A part a decoder requires that its type holds by value, in the member given (for a part whose object the type
// reads into members of its own, one of them). A member that could be missing does not compile here: its part
// belongs in the table above, whose factories and encoders refuse it missing.
template <auto member> TypeAndKey heldByValue(const char* type, const char* key) {
    // Checked when the set below is compiled. If one of the listed members is changed to a
    // shared_ptr or an optional, the build stops here until its entry moves to the table of rows.
    static_assert(holdsItsValue<typename MemberTraits<decltype(member)>::Type>,
                  "a part held by pointer or as an optional is a row of the table of required parts");
    return {type, key};
}

// Keys whose objects a decoder requires but whose type holds them by value, so that they can never be missing.
const std::set<TypeAndKey>& requiredPartsHeldByValue() {
    using Status = ModelKit::IntegrationJira::Attachment::Details::Status;
    // The string is the JSON key, which may differ from the member's name: Link::frame is read
    // from "rect", and Integration::Slack::channel from "incomingWebHook". The member pointer
    // serves the compile-time check alone and is not stored.
    static const std::set<TypeAndKey> parts = {
        heldByValue<&ModelKit::ConnectedComponent::Connection::Metadata::storybook>(
            "ConnectedComponent.Connection.Metadata", "storybook"),
        heldByValue<&Flow::Connector::Label::positionRatio>("Flow.Connector.Label", "position"),
        heldByValue<&ModelKit::Gradient::from>("Gradient", "from"),
        heldByValue<&ModelKit::Gradient::to>("Gradient", "to"),
        heldByValue<&ModelKit::Integration::Slack::channel>("Integration.Slack", "incomingWebHook"),
        heldByValue<&Status::category>("IntegrationJira.Attachment.Details.Status", "statusCategory"),
        heldByValue<&ModelKit::Layer::frame>("Layer", "rect"),
        heldByValue<&ModelKit::LayerConstraints::horizontal>("LayerConstraints", "horizontal"),
        heldByValue<&ModelKit::LayerConstraints::vertical>("LayerConstraints", "vertical"),
        heldByValue<&ModelKit::Layout::padding>("Layout", "padding"),
        heldByValue<&ModelKit::Link::frame>("Link", "rect"),
        heldByValue<&ModelKit::RangedTextStyle::range>("RangedTextStyle", "range"),
        heldByValue<&ModelKit::SourceFile::coordinates>("SourceFile", "coordinates"),
        heldByValue<&ModelKit::User::PrivacyPreferences::trackingOptedOut>("User.PrivacyPreferences", "trackingOptOut"),
    };
    return parts;
}

} // namespace

// The parts the decoders require are found from the decoders themselves: the smallest document each type reads, and
// in it every member holding an object without which the type does not decode. Each must be a row of the table
// above, whether the type holds it by pointer or as an optional, or a part held by value.
TEST(RequiredPart, TheTableHoldsEveryPartTheDecodersRequire) {
    // Filled from the decoders alone, without a look at the table. As a set it merges a key that
    // several seeds of one type turn up.
    std::set<TypeAndKey> required;
    for (const auto& type : decodedTypes()) {
        for (const auto& seed : type.seeds) {
            SCOPED_TRACE(type.name + " from " + seed);
            auto document = smallestDocument(type, seed);
            if (!document) {
                ADD_FAILURE() << "no document decodes; give the type a seed that does";
                // Without a document there is nothing to examine, but the type's other seeds and
                // the remaining types are still probed, so one run lists each seed that does not
                // work.
                continue;
            }
            // Looks at the top level only. What a nested object requires is found when its own
            // type is probed, provided that type is in decodedTypes().
            for (std::size_t index = 0; index < document->members.size(); ++index) {
                // Strings, numbers and arrays are passed over. Since the empty object is the first
                // candidate tried, a member the probe added that is no object here was refused as
                // one.
                if (document->members[index].second.kind != Json::Kind::object) {
                    continue;
                }
                // A fresh copy for each member, so exactly one is missing at a time and a failure
                // can be put down to it.
                auto without = *document;
                without.members.erase(without.members.begin() + static_cast<std::ptrdiff_t>(index));
                // A failure means the type cannot do without the member. If the rest still
                // decodes, the member is optional and is not recorded, as may happen with one that
                // came from the seed.
                if (type.failure(encodeToText(without))) {
                    required.emplace(type.name, document->members[index].first);
                }
            }
        }
    }
    // Starts as a copy of the parts held by value, to which the rows are added.
    std::set<TypeAndKey> listed = requiredPartsHeldByValue();
    for (const auto& row : requiredParts()) {
        // A part merged into its holder's object has no key of its own to find in a document, so
        // it takes no part in the comparison.
        if (row.key) {
            listed.emplace(row.type, row.key);
        }
    }
    // This direction catches a decoder that has come to require an object which neither the table
    // nor the set by value mentions.
    for (const auto& [type, key] : required) {
        EXPECT_TRUE(listed.contains({type, key})) << type << " requires \"" << key << "\", which has no row";
    }
    // The other direction catches entries gone stale: a key renamed, a part made optional, or a
    // type or seed no longer probed.
    for (const auto& [type, key] : listed) {
        EXPECT_TRUE(required.contains({type, key})) << type << " \"" << key << "\" has a row but is not required";
    }
}
