#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// Where a component is used: the projects that use it and, in each, the screens that use it. Service output,
// decoded only.
class UsageData {
public:
    class Project;

    struct CodingKeys {
        static constexpr std::string_view projects = "projects";
    };

    std::vector<std::shared_ptr<Project>> projects;

    static std::shared_ptr<UsageData> decode(const platform::json::Decoder& decoder);

private:
    UsageData() = default;
};

// One project that uses the component.
class UsageData::Project : public std::enable_shared_from_this<UsageData::Project> {
public:
    // The project section the component sits in.
    class Section {
    public:
        struct CodingKeys {
            static constexpr std::string_view identifier = "id", name = "name";
        };

        Identifier identifier;
        std::string name;

        static std::shared_ptr<Section> decode(const platform::json::Decoder& decoder);

    private:
        Section() = default;
    };

    // The image of a screen's latest snapshot.
    class Snapshot {
    public:
        struct CodingKeys {
            static constexpr std::string_view url = "url", width = "width", height = "height";
        };

        platform::Url url;
        platform::Size size;

        static std::shared_ptr<Snapshot> decode(const platform::json::Decoder& decoder);

    private:
        explicit Snapshot(platform::Url url) : url(std::move(url)) {}
    };

    // One screen of the project that uses the component.
    class Screen {
    public:
        struct CodingKeys {
            static constexpr std::string_view identifier = "id", name = "name", snapshot = "snapshot";
        };

        Identifier identifier;
        std::optional<std::string> name;
        std::shared_ptr<Snapshot> snapshot;
        // Set by the project whose list holds the screen; never coded.
        std::weak_ptr<Project> project;

        static std::shared_ptr<Screen> decode(const platform::json::Decoder& decoder);

    private:
        Screen() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name", section = "section", screens = "screens";
    };

    Identifier identifier;
    std::string name;
    std::shared_ptr<Section> section;

    static std::shared_ptr<Project> decode(const platform::json::Decoder& decoder);

    const std::vector<std::shared_ptr<Screen>>& screens() const { return screens_.get(); }
    // Every screen of the new list points back to this project; screens that leave keep their old reference.
    void setScreens(std::vector<std::shared_ptr<Screen>> screens);
    void modifyScreens(const std::function<void(std::vector<std::shared_ptr<Screen>>&)>& change);

private:
    Project() = default;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    ChildList<std::vector<std::shared_ptr<Screen>>, BackReference<&Screen::project>, "UsageData.Project.screens">
        screens_;
};

} // namespace ModelKit
