/*
 * Reads and writes the update warning and its button as JSON objects, one level each: the
 * warning's own keys here, the button's keys in the object nested under "button". Decode and
 * encode share one set of key names, so a decoded warning can be written out and read again.
 */
#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

using Button = APIConfigurationAppUpdateWarning::Button;

std::shared_ptr<Button> Button::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The constructor is private, so std::make_shared could not call it; a member function has to
    // use new.
    std::shared_ptr<Button> button(new Button());
    button->text = keys.decode<std::string>(CodingKeys::text);
    // A button may have no address: an object holding only "text" gives a button whose url stays
    // empty.
    button->url = keys.decodeIfPresent<Url>(CodingKeys::url);
    return button;
}

void Button::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::text, text);
    keys.encodeIfPresent(CodingKeys::url, url);
}

std::shared_ptr<APIConfigurationAppUpdateWarning> APIConfigurationAppUpdateWarning::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<APIConfigurationAppUpdateWarning> warning(new APIConfigurationAppUpdateWarning());
    warning->message = keys.decode<std::string>(CodingKeys::message);
    warning->button = keys.decode<std::shared_ptr<Button>>(CodingKeys::button);
    warning->learnMoreURL = keys.decodeIfPresent<Url>(CodingKeys::learnMoreURL);
    return warning;
}

void APIConfigurationAppUpdateWarning::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::message, message);
    // decode requires this key, so output without a button could not be read back as a warning.
    encodeRequired(keys, {"APIConfigurationAppUpdateWarning", CodingKeys::button}, button);
    keys.encodeIfPresent(CodingKeys::learnMoreURL, learnMoreURL);
}

} // namespace ModelKit
