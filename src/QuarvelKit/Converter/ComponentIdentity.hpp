#pragma once

#include "ModelKit/Design/ComponentSource.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/SharedText.hpp"
#include "QuarvelKit/Models/Sketch/ExportFormat.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The component that a group stands for when it is what is left of a symbol instance, either as the Tindrel plugin
// recorded it or by the symbol master that Sketch's or the Anima plugin's detach record names.
struct ComponentIdentity {
    std::optional<ModelKit::Identifier> identifier;
    std::optional<std::string> name;
    std::optional<ModelKit::ComponentSource> source;
    // The group's node shows the master's name, unless the instance keeps its own, and exports like the master
    // when the group has no export formats of its own; none where the group's own values stay. Only whether a group
    // exports decides anything, so the master's first format stands for all of them: every group detached from a
    // master of many formats would otherwise hold a copy of them all.
    std::optional<platform::SharedText> layerName;
    std::optional<std::vector<ExportFormat>> exportFormats;

    using SymbolMasterLookup = std::function<std::shared_ptr<const Layer>(const std::string& symbolIdentifier)>;
    using LibraryNamesBySymbolIdentifier = std::unordered_map<std::string, std::string>;

    // Nothing for a group that is no symbol instance, or whose master cannot be found. A component from a library
    // names the library when the plugin or the document's copies of library symbols know it.
    static ComponentIdentity of(const Layer& group, const SymbolMasterLookup& symbolMaster,
                                const LibraryNamesBySymbolIdentifier& libraryNamesBySymbolIdentifier,
                                QuarvelOptions options);
};

} // namespace QuarvelKit
