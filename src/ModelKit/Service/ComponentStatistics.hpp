#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ModelKit {

// How often one component is used, as the service counts it. Service output, decoded only; the kinds of
// statistics name their component with their own keys beside these in one object.
class ComponentStatistics {
public:
    // The projects and screens that use the component.
    class ComponentUsedIn {
    public:
        std::int64_t projectCount = 0;
        std::int64_t screenCount = 0;

        static std::shared_ptr<ComponentUsedIn> decode(const platform::json::Decoder& decoder);

    private:
        struct CodingKeys {
            static constexpr std::string_view projectCount = "projectCount", screenCount = "screenCount";
        };

        ComponentUsedIn() = default;
    };

    // The screens that use a variant or the similar components.
    class UsedIn {
    public:
        std::int64_t screenCount = 0;

        static std::shared_ptr<UsedIn> decode(const platform::json::Decoder& decoder);

    private:
        struct CodingKeys {
            static constexpr std::string_view screenCount = "screenCount";
        };

        UsedIn() = default;
    };

    class Variant {
    public:
        std::shared_ptr<UsedIn> usedIn;

        static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);

    private:
        struct CodingKeys {
            static constexpr std::string_view usedIn = "usedIn";
        };

        Variant() = default;
    };

    class Similars {
    public:
        std::int64_t count = 0;
        std::shared_ptr<UsedIn> usedIn;

        static std::shared_ptr<Similars> decode(const platform::json::Decoder& decoder);

    private:
        struct CodingKeys {
            static constexpr std::string_view count = "count", usedIn = "usedIn";
        };

        Similars() = default;
    };

    std::shared_ptr<ComponentUsedIn> usedIn;
    std::shared_ptr<Variant> variant;
    std::shared_ptr<Similars> similars;

    virtual ~ComponentStatistics() = default;

    static std::shared_ptr<ComponentStatistics> decode(const platform::json::Decoder& decoder);

protected:
    ComponentStatistics() = default;
    // Reads the counts; a kind of statistics calls it after its own keys, on the same decoder.
    void decodeComponentStatisticsKeys(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view usedIn = "usedIn", variant = "variant", similars = "similars";
    };
};

} // namespace ModelKit
