#include "QuarvelKit/FontconfigFontProvider.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever fonts the machine has, no font carries these names, and a near match that fontconfig would offer as a
// substitute must not count.
TEST(FontconfigFontProvider, KnowsNoFontUnderANameNoFontHas) {
    QuarvelKit::FontconfigFontProvider provider;
    const std::string names[] = {"QuarvelNoSuchFont-Regular", "", std::string("Sans\0Serif", 10), "sans-serif",
                                 "Helvetica Neue Bold Nonexistent"};
    for (const auto& name : names) {
        EXPECT_FALSE(provider.variationAxes(name)) << name;
        EXPECT_FALSE(provider.variationAxes(name)) << "asked again: " << name;
    }
}

} // namespace
