#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform::json {

// The options a coder carries to the types it reads or writes. An option is on only when its value is the
// Boolean true.
class UserInfo {
public:
    using Value = std::variant<bool, std::string, double>;

    void set(std::string key, Value value) { values_[std::move(key)] = std::move(value); }
    bool isOn(std::string_view key) const {
        auto found = values_.find(key);
        if (found == values_.end()) {
            return false;
        }
        auto flag = std::get_if<bool>(&found->second);
        return flag != nullptr && *flag;
    }

private:
    std::map<std::string, Value, std::less<>> values_;
};

// How dates travel in JSON: the platform's default (seconds since 1 January 2001 as a number) or the tool's
// text format with milliseconds.
enum class DateStrategy { secondsSinceReferenceDate, iso8601WithMilliseconds };

struct CodingContext {
    UserInfo userInfo;
    DateStrategy dateStrategy = DateStrategy::secondsSinceReferenceDate;
};

} // namespace platform::json
