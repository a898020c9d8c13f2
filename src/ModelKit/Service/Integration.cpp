/*
 * Converts the integrations of a workspace to and from JSON. Integration handles just its three
 * top-level keys, and each nested entry reads and writes its own object. The two channel types
 * differ in key layout, in how strictly they take an address and in whether they write their
 * identifier, so code for one does not fit the other. Emoji is built through make and takes no
 * part in the coding.
 */
#include "ModelKit/Service/Integration.hpp"

#include <utility>

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

// MARK: Slack

std::shared_ptr<Integration::Slack> Integration::Slack::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Slack> slack(new Slack());
    slack->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // Channel and address sit one level down in the web hook object, while the scope belongs to
    // the outer one. The channel is required, so an entry without the hook fails.
    auto webHook = keys.nestedContainer(CodingKeys::incomingWebHook);
    slack->channel = webHook.decode<std::string>(IncomingWebHookCodingKeys::channel);
    slack->configurationURL = webHook.decodeIfPresent<Url>(IncomingWebHookCodingKeys::configurationURL);
    slack->scope = keys.decodeIfPresent<std::string>(CodingKeys::scope);
    return slack;
}

// The result cannot go back through Slack::decode, which requires the identifier that is left out
// here.
void Integration::Slack::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    auto webHook = keys.nestedContainer(CodingKeys::incomingWebHook);
    webHook.encode(IncomingWebHookCodingKeys::channel, channel);
    webHook.encodeIfPresent(IncomingWebHookCodingKeys::configurationURL, configurationURL);
    keys.encodeIfPresent(CodingKeys::scope, scope);
}

// MARK: TeamsChannel

std::shared_ptr<Integration::TeamsChannel> Integration::TeamsChannel::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<TeamsChannel> teamsChannel(new TeamsChannel());
    teamsChannel->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    teamsChannel->channel = keys.decode<std::string>(CodingKeys::channel);
    // Decoding straight to Url would fail the channel on bad text, so the text is read first and
    // Url::make decides. Text it rejects is not kept, and encode then leaves the address out.
    if (auto text = keys.decodeIfPresent<std::string>(CodingKeys::configurationURL)) {
        teamsChannel->configurationURL = Url::make(*text);
    }
    return teamsChannel;
}

void Integration::TeamsChannel::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Unlike Slack, this type writes its identifier, so its output has both keys that decode
    // requires.
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::channel, channel);
    keys.encodeIfPresent(CodingKeys::configurationURL, configurationURL);
}

// MARK: Emoji

std::shared_ptr<Integration::Emoji> Integration::Emoji::make(std::string alias, Kind kind) {
    // The constructor takes both parts together, so an emoji cannot be created without a kind,
    // which is either a parent or a sibling.
    return std::shared_ptr<Emoji>(new Emoji(std::move(alias), std::move(kind)));
}

// MARK: Integration

std::shared_ptr<Integration>
Integration::make(std::optional<std::vector<std::shared_ptr<Slack>>> slacks, std::shared_ptr<Jira> jira,
                  std::optional<std::vector<std::shared_ptr<TeamsChannel>>> teamsChannels) {
    std::shared_ptr<Integration> integration(new Integration());
    integration->slacks = std::move(slacks);
    integration->jira = std::move(jira);
    integration->teamsChannels = std::move(teamsChannels);
    return integration;
}

std::shared_ptr<Integration> Integration::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // An absent list and an empty one stay apart: "slacks": [] becomes a vector of size 0 and is
    // written as [] again, while a missing key leaves the optional empty and encode omits it.
    auto slacks = keys.decodeIfPresent<std::vector<std::shared_ptr<Slack>>>(CodingKeys::slacks);
    auto jira = keys.decodeIfPresent<std::shared_ptr<Jira>>(CodingKeys::jira);
    auto teamsChannels = keys.decodeIfPresent<std::vector<std::shared_ptr<TeamsChannel>>>(CodingKeys::teamsChannels);
    return make(std::move(slacks), std::move(jira), std::move(teamsChannels));
}

void Integration::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::slacks, slacks);
    // Being a shared pointer and not an optional, jira is marked absent by null.
    keys.encodeIfPresent(CodingKeys::jira, jira);
    keys.encodeIfPresent(CodingKeys::teamsChannels, teamsChannels);
}

} // namespace ModelKit
