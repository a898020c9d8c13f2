#pragma once

#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/Json/Reader.hpp"

#include <memory>
#include <string>
#include <string_view>

// Shared helpers of the tests that need a container: the smallest containers the service could send.
namespace workspace {

// A container object with its required keys, the given members and the given further keys (each starting with a
// comma).
inline std::string containerJson(std::string_view identifier, std::string_view keys = "",
                                 std::string_view members = "[]") {
    return std::string(R"({"_id":")") + std::string(identifier) + R"(","name":"N","created":0,"users":)" +
           std::string(members) + std::string(keys) + "}";
}

inline std::shared_ptr<ModelKit::Project> project(std::string_view identifier) {
    return platform::json::decodeText<std::shared_ptr<ModelKit::Project>>(containerJson(identifier));
}

inline std::shared_ptr<ModelKit::Styleguide> styleguide(std::string_view identifier) {
    return platform::json::decodeText<std::shared_ptr<ModelKit::Styleguide>>(containerJson(identifier));
}

} // namespace workspace
