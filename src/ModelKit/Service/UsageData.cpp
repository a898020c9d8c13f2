/*
 * Decodes the report of where a component is used, as a tree of projects, their screens and each
 * screen's snapshot. Decoding runs from the top down, and a project takes its screens through
 * setScreens, which also ties them back to it.
 */
#include "ModelKit/Service/UsageData.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<UsageData> UsageData::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<UsageData> usageData(new UsageData());
    usageData->projects = keys.decode<std::vector<std::shared_ptr<Project>>>(CodingKeys::projects);
    return usageData;
}

std::shared_ptr<UsageData::Project> UsageData::Project::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The project must be owned by a shared pointer before setScreens runs, since its screens
    // refer back to it through a weak_ptr.
    std::shared_ptr<Project> project(new Project());
    project->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    project->name = keys.decode<std::string>(CodingKeys::name);
    project->section = keys.decodeIfPresent<std::shared_ptr<Section>>(CodingKeys::section);
    // Goes through the setter because filling the list alone would leave Screen::project empty.
    project->setScreens(keys.decode<std::vector<std::shared_ptr<Screen>>>(CodingKeys::screens));
    return project;
}

void UsageData::Project::setScreens(std::vector<std::shared_ptr<Screen>> screens) {
    screens_.assign(*this, std::move(screens));
}

// Edits the list in place through ChildList, which is given the project again so that it can deal
// with back references.
void UsageData::Project::modifyScreens(const std::function<void(std::vector<std::shared_ptr<Screen>>&)>& change) {
    screens_.modify(*this, change);
}

std::shared_ptr<UsageData::Project::Section> UsageData::Project::Section::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Section> section(new Section());
    section->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    section->name = keys.decode<std::string>(CodingKeys::name);
    return section;
}

std::shared_ptr<UsageData::Project::Snapshot> UsageData::Project::Snapshot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Snapshot has no default constructor, so the URL is decoded first and passed in; the size
    // follows.
    std::shared_ptr<Snapshot> snapshot(new Snapshot(keys.decode<platform::Url>(CodingKeys::url)));
    snapshot->size.width = keys.decode<double>(CodingKeys::width);
    snapshot->size.height = keys.decode<double>(CodingKeys::height);
    return snapshot;
}

std::shared_ptr<UsageData::Project::Screen> UsageData::Project::Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Screen> screen(new Screen());
    screen->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // The name may be missing, but the snapshot on the next line is required.
    screen->name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    screen->snapshot = keys.decode<std::shared_ptr<Snapshot>>(CodingKeys::snapshot);
    return screen;
}

} // namespace ModelKit
