#include "QuarvelTool/Subcommands/Parse.hpp"

#include <gtest/gtest.h>

namespace {

using quarveltool::Parse;
using Options = QuarvelKit::QuarvelOptions;

TEST(Parse, BuildsTheConverterOptionsFromItsSettingsAndTheSketchVersion) {
    struct Case {
        Parse::BarrelKind barrelKind;
        bool keepGroupedLayerNames;
        bool keepGroupedSymbolNames;
        bool useSymbolInstanceNames;
        bool convertSymbolsToComponents;
        const char* sketchVersion;
        Options expected;
    };
    const auto styleguide = Parse::BarrelKind::styleguide;
    const auto project = Parse::BarrelKind::project;
    const Case cases[] = {
        {project, false, false, false, false, "44.9", Options::ignoreLeftTextAlignment},
        {project, false, false, false, false, "45", Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, false, false, false, false, "45.0.1",
         Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, false, false, false, false, "100", Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, true, false, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedLayerNames}},
        {project, false, true, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedSymbolNames}},
        {project, false, false, true, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::useSymbolInstanceNames}},
        {project, false, false, false, true, "43",
         Options{Options::ignoreLeftTextAlignment, Options::convertSymbolsToComponents}},
        {styleguide, false, false, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::convertSymbolsToComponents}},
        {styleguide, true, true, true, true, "2025",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedLayerNames, Options::keepGroupedSymbolNames,
                 Options::useSymbolInstanceNames, Options::convertSymbolsToComponents, Options::roundColors}},
    };
    for (const auto& c : cases) {
        Parse parse;
        parse.barrelKind = c.barrelKind;
        parse.keepGroupedLayerNames = c.keepGroupedLayerNames;
        parse.keepGroupedSymbolNames = c.keepGroupedSymbolNames;
        parse.useSymbolInstanceNames = c.useSymbolInstanceNames;
        parse.convertSymbolsToComponents = c.convertSymbolsToComponents;
        EXPECT_EQ(parse.converterOptions(c.sketchVersion).rawValue, c.expected.rawValue)
            << c.sketchVersion << " " << c.keepGroupedLayerNames << c.keepGroupedSymbolNames << c.useSymbolInstanceNames
            << c.convertSymbolsToComponents;
    }
}

TEST(Parse, SortsByTheConverterSortKindOfTheSameName) {
    const std::pair<Parse::ImportSortingKind, QuarvelKit::QuarvelSortKind> cases[] = {
        {Parse::ImportSortingKind::position, QuarvelKit::QuarvelSortKind::position},
        {Parse::ImportSortingKind::layerList, QuarvelKit::QuarvelSortKind::layerList},
        {Parse::ImportSortingKind::reverseLayerList, QuarvelKit::QuarvelSortKind::reverseLayerList},
        {Parse::ImportSortingKind::name, QuarvelKit::QuarvelSortKind::name},
    };
    for (const auto& [importSortingKind, sortKind] : cases) {
        Parse parse;
        parse.importSortingKind = importSortingKind;
        EXPECT_EQ(parse.sortKind(), sortKind);
    }
}

} // namespace
