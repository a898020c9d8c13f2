/*
 * Reads and writes the update announcement, whose popup, banner and lifesaver are three
 * independent optional parts. The outer decode hands each present part to that part's own decode,
 * and encode goes back over the same keys. A part may be left out, but once present it must carry
 * its own required fields, so a popup without a button fails rather than arriving half filled.
 */
#include "ModelKit/Service/APIConfigurationAppUpdateAnnouncement.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

using Announcement = APIConfigurationAppUpdateAnnouncement;

// MARK: Popup

std::shared_ptr<Announcement::Popup> Announcement::Popup::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Popup> popup(new Popup());
    popup->title = keys.decode<std::string>(CodingKeys::title);
    popup->message = keys.decode<std::string>(CodingKeys::message);
    // Required here, while the banner's link of the same type may be missing.
    popup->button = keys.decode<std::shared_ptr<Button>>(CodingKeys::button);
    return popup;
}

void Announcement::Popup::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::title, title);
    keys.encode(CodingKeys::message, message);
    // The dotted name tells encodeRequired which nested type the button belongs to.
    encodeRequired(keys, {"APIConfigurationAppUpdateAnnouncement.Popup", CodingKeys::button}, button);
}

// MARK: Banner

std::shared_ptr<Announcement::Banner> Announcement::Banner::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Banner> banner(new Banner());
    // Optional only for the banner; popup and lifesaver need a title.
    banner->title = keys.decodeIfPresent<std::string>(CodingKeys::title);
    banner->message = keys.decode<std::string>(CodingKeys::message);
    banner->link = keys.decodeIfPresent<std::shared_ptr<Button>>(CodingKeys::link);
    return banner;
}

void Announcement::Banner::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::title, title);
    keys.encode(CodingKeys::message, message);
    keys.encodeIfPresent(CodingKeys::link, link);
}

// MARK: Lifesaver

std::shared_ptr<Announcement::Lifesaver> Announcement::Lifesaver::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Lifesaver> lifesaver(new Lifesaver());
    lifesaver->title = keys.decode<std::string>(CodingKeys::title);
    lifesaver->message = keys.decode<std::string>(CodingKeys::message);
    // Stays empty when missing, but a value that is present must decode as a Url.
    lifesaver->url = keys.decodeIfPresent<Url>(CodingKeys::url);
    return lifesaver;
}

void Announcement::Lifesaver::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::title, title);
    keys.encode(CodingKeys::message, message);
    keys.encodeIfPresent(CodingKeys::url, url);
}

// MARK: Announcement

std::shared_ptr<Announcement> Announcement::make() {
    // No part is set yet; decode starts from this same object and fills in what it finds.
    return std::shared_ptr<Announcement>(new Announcement());
}

std::shared_ptr<Announcement> Announcement::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto announcement = make();
    // A document with none of the three keys gives an announcement without parts, not a null
    // pointer.
    announcement->popup = keys.decodeIfPresent<std::shared_ptr<Popup>>(CodingKeys::popup);
    announcement->banner = keys.decodeIfPresent<std::shared_ptr<Banner>>(CodingKeys::banner);
    announcement->lifesaver = keys.decodeIfPresent<std::shared_ptr<Lifesaver>>(CodingKeys::lifesaver);
    return announcement;
}

void Announcement::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // An unset part leaves out its key, so an announcement straight from make writes none of the
    // three.
    keys.encodeIfPresent(CodingKeys::popup, popup);
    keys.encodeIfPresent(CodingKeys::banner, banner);
    keys.encodeIfPresent(CodingKeys::lifesaver, lifesaver);
}

} // namespace ModelKit
