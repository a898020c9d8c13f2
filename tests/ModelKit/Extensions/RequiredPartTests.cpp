#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "ModelKit/Service/APIConfiguration.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateAnnouncement.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"
#include "ModelKit/Service/IntegrationJira.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "ModelKit/Workspace/WorkflowStatus.hpp"
#include "Platform/Json/Errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::encodeToText;

constexpr const char* color = R"({"r":1,"g":2,"b":3,"a":1})";

std::string withColor(const std::string& before, const std::string& after) {
    return before + color + after;
}

template <class T> std::shared_ptr<T> decoded(const std::string& text) {
    return designmodel::decode<T>(text);
}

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

std::shared_ptr<ModelKit::Color> aColor() {
    return ModelKit::Color::make({.identifier = Identifier("c1"), .alpha = 1});
}

std::shared_ptr<Flow::Screen> aScreen() {
    return Flow::Screen::make(Identifier("s1"), "Home");
}

std::shared_ptr<Flow::VariantGroup> aVariantGroup() {
    return Flow::VariantGroup::make(Identifier("v1"));
}

std::shared_ptr<ModelKit::User> aUser() {
    return ModelKit::User::make(Identifier("u1"), "a@b.c");
}

std::shared_ptr<Flow::Connector::Point> aPoint() {
    return Flow::Connector::Point::make(Identifier("n1"), Flow::Connector::Point::NodePosition::make({1, 2}, std::nullopt, 0));
}

struct MissingPart {
    const char* name;
    // Encodes an object whose required part has been taken away.
    std::function<std::string()> encodeWithoutPart;
    const char* key;
};

} // namespace

TEST(RequiredPart, EncodingWithoutARequiredPartFailsNamingItsKey) {
    using Configuration = ModelKit::APIConfiguration;
    using Status = ModelKit::IntegrationJira::Attachment::Details::Status;
    const std::string connector = R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
                                  R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})";
    const std::string status = withColor(R"({"name":"Done","statusCategory":{"name":"done","backgroundColor":)",
                                         withColor(R"(,"textColor":)", "}}"));
    const MissingPart cases[] = {
        {"flow group colour",
         [] {
             auto made = Flow::Group::make(Identifier("g1"), "G", aColor(), std::nullopt);
             made->color = nullptr;
             return encodeToText(made);
         },
         "color"},
        {"shape node colour",
         [] {
             auto made = Flow::ShapeNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", aColor(), false);
             made->color = nullptr;
             return encodeToText(made);
         },
         "color"},
        {"connector start",
         [&] {
             auto made = decoded<Flow::Connector>(connector);
             made->startPoint = nullptr;
             return encodeToText(made);
         },
         "start"},
        {"connector end",
         [&] {
             auto made = decoded<Flow::Connector>(connector);
             made->endPoint = nullptr;
             return encodeToText(made);
         },
         "end"},
        {"point's node position",
         [&] {
             auto made = decoded<Flow::Connector>(connector);
             made->startPoint->nodePosition = nullptr;
             return encodeToText(made);
         },
         "nodePosition"},
        {"screen node's screen",
         [] {
             auto made = Flow::ScreenNode::make(Identifier("n1"), std::nullopt, aScreen());
             made->screen = nullptr;
             return encodeToText(made);
         },
         "screen"},
        {"variant group node's group",
         [] {
             auto made = Flow::VariantGroupNode::make(Identifier("n1"), std::nullopt, aVariantGroup(), Identifier("v1"));
             made->variantGroup = nullptr;
             return encodeToText(made);
         },
         "variantGroup"},
        {"update warning's button",
         [] {
             auto made = decoded<Configuration::AppUpdateWarning>(R"({"message":"m","button":{"text":"Update"}})");
             made->button = nullptr;
             return encodeToText(made);
         },
         "button"},
        {"popup's button",
         [] {
             auto made = decoded<Configuration::AppUpdateAnnouncement::Popup>(
                 R"({"title":"New","message":"m","button":{"text":"Get"}})");
             made->button = nullptr;
             return encodeToText(made);
         },
         "button"},
        {"configuration's endpoint",
         [&] {
             auto made = decoded<Configuration>(configuration);
             made->endpoint = nullptr;
             return encodeToText(made);
         },
         "url"},
        {"configuration's character count",
         [&] {
             auto made = decoded<Configuration>(configuration);
             made->characterCount = nullptr;
             return encodeToText(made);
         },
         "charLimit"},
        {"configuration's quantity count",
         [&] {
             auto made = decoded<Configuration>(configuration);
             made->quantityCount = nullptr;
             return encodeToText(made);
         },
         "countLimit"},
        {"configuration's Slack part",
         [&] {
             auto made = decoded<Configuration>(configuration);
             made->slack = nullptr;
             return encodeToText(made);
         },
         "slack"},
        {"status category's background colour",
         [&] {
             auto made = decoded<Status>(status);
             made->category.backgroundColor = nullptr;
             return encodeToText(made);
         },
         "backgroundColor"},
        {"status category's text colour",
         [&] {
             auto made = decoded<Status>(status);
             made->category.textColor = nullptr;
             return encodeToText(made);
         },
         "textColor"},
        {"spacing token colour",
         [] {
             auto made = ModelKit::SpacingToken::make(Identifier("t1"), "T", aColor(), 4);
             made->color = nullptr;
             return encodeToText(made);
         },
         "color"},
        {"workflow status colour",
         [] {
             auto made = ModelKit::WorkflowStatus::make(Identifier("w1"), "W", aColor());
             made->color = nullptr;
             return encodeToText(made);
         },
         "color"},
        {"member's user",
         [] {
             auto made = ModelKit::BarrelMember::make(aUser());
             made->user = nullptr;
             return encodeToText(made);
         },
         "user"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            const auto text = testCase.encodeWithoutPart();
            ADD_FAILURE() << "encoded as " << text;
        } catch (const platform::json::EncodingError& error) {
            EXPECT_EQ(error.codingPath(), std::vector<std::string>{testCase.key});
            EXPECT_NE(error.description().find(testCase.key), std::string::npos) << error.description();
        }
    }
}

namespace {

struct RefusedPart {
    const char* part;
    std::function<void()> makeWithoutPart;
};

TEST(RequiredPart, FactoriesRefuseAMissingRequiredPartNamingIt) {
    using Connector = Flow::Connector;
    const RefusedPart cases[] = {
        {"Flow.Group.color", [] { Flow::Group::make(Identifier("g1"), "G", nullptr); }},
        {"Flow.ShapeNode.color",
         [] { Flow::ShapeNode::make(Identifier("n1"), {1, 2}, std::nullopt, {8, 4}, "A", nullptr, false); }},
        {"Flow.Connector.startPoint",
         [] { Connector::make({.identifier = Identifier("c1"), .endPoint = aPoint()}); }},
        {"Flow.Connector.endPoint",
         [] { Connector::make({.identifier = Identifier("c1"), .startPoint = aPoint()}); }},
        {"Flow.Connector.Point.nodePosition", [] { Connector::Point::make(Identifier("n1"), nullptr); }},
        {"Flow.ScreenNode.screen", [] { Flow::ScreenNode::make(Identifier("n1"), platform::Point{1, 2}, nullptr); }},
        {"Flow.VariantGroupNode.variantGroup",
         [] { Flow::VariantGroupNode::make(Identifier("n1"), platform::Point{1, 2}, nullptr, Identifier("v1")); }},
        {"SpacingToken.color", [] { ModelKit::SpacingToken::make(Identifier("t1"), "T", nullptr, 4); }},
        {"WorkflowStatus.color", [] { ModelKit::WorkflowStatus::make(Identifier("w1"), "W", nullptr); }},
        {"BarrelMember.user", [] { ModelKit::BarrelMember::make(nullptr); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.part);
        try {
            testCase.makeWithoutPart();
            ADD_FAILURE() << "made without its part";
        } catch (const ModelKit::MissingPartError& error) {
            EXPECT_NE(std::string(error.what()).find(testCase.part), std::string::npos) << error.what();
        }
    }
}

} // namespace
