#include "QuarvelKit/Converter/BitmapFlags.hpp"

#include "QuarvelKit/Converter/OverlapSweep.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace QuarvelKit {

namespace {

using platform::Rect;
using Layers = std::vector<std::shared_ptr<ModelKit::Layer>>;

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

const Layer::Kind::Slice* exportableSlice(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    if (!sketch || sketch->exportFormats.empty() || !sketch->kind) {
        return nullptr;
    }
    return sketch->kind->as<Layer::Kind::Slice>();
}

bool isSymbolMaster(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    return sketch && sketch->kind && sketch->kind->as<Layer::Kind::Symbol>();
}

bool isGroup(const ModelKit::Layer& layer) {
    return layer.kind() && layer.kind()->asGroup();
}

// The positions in the flattened list of the layers below a group, from `begin` up to `end`: the list walks the
// tree, so that they follow each other there.
struct PositionRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool contains(std::size_t position) const { return begin <= position && position < end; }
    bool operator==(const PositionRange&) const = default;
};

// The ranges of every group above a listed layer. A walk up from a layer stops at a group reached before, since the
// groups above that one were reached with it.
std::unordered_map<const ModelKit::Layer*, PositionRange> rangesBelowGroups(const Layers& layers) {
    std::unordered_map<const ModelKit::Layer*, PositionRange> ranges;
    for (std::size_t position = 0; position < layers.size(); ++position) {
        for (auto group = layers[position]->parent.lock(); group; group = group->parent.lock()) {
            if (!ranges.try_emplace(group.get(), PositionRange{position, 0}).second) {
                break;
            }
        }
    }
    for (std::size_t position = layers.size(); position-- > 0;) {
        for (auto group = layers[position]->parent.lock(); group; group = group->parent.lock()) {
            auto& range = ranges.at(group.get());
            if (range.end != 0) {
                break;
            }
            range.end = position + 1;
        }
    }
    return ranges;
}

// The nearest symbol master at or above a group, each group below a master looked at once however many slices ask.
class NearestMasters {
public:
    const ModelKit::Layer* atOrAbove(std::shared_ptr<ModelKit::Layer> group) {
        std::vector<const ModelKit::Layer*> passed;
        const ModelKit::Layer* master = nullptr;
        for (auto layer = std::move(group); layer; layer = layer->parent.lock()) {
            if (auto known = masters_.find(layer.get()); known != masters_.end()) {
                master = known->second;
                break;
            }
            if (isSymbolMaster(*layer)) {
                master = layer.get();
                break;
            }
            passed.push_back(layer.get());
        }
        for (const auto* layer : passed) {
            masters_.emplace(layer, master);
        }
        return master;
    }

private:
    std::unordered_map<const ModelKit::Layer*, const ModelKit::Layer*> masters_;
};

// A slice that asks whether a bitmap lies under its frame: in the whole tree, or in a scope, given by the positions
// of the layers below it.
struct SliceQuestion {
    ModelKit::Layer* slice;
    Rect frame;
    std::optional<PositionRange> scope;
    bool showsBitmap = false;
};

// The bitmap layers of one tree and the slices that look for them. A slice that exports its group only looks in its
// parent group, any other in the nearest symbol master above it, or in the whole tree when there is none. In a scope
// it takes the bitmaps whose Sketch identifiers are those of layers below the scope, wherever those bitmaps lie.
//
// The slices ask all at once, so that no layer is looked at once per scope above it. The whole tree's slices take one
// sweep across its bitmaps. For the scopes, the bitmaps of each identifier are placed at one layer carrying it in each
// innermost scope around such layers, and every scope around that layer finds them there (see overlapsAnyWithin).
// An identifier shared by many bitmaps and carried in many scopes would be placed as often as the product of the
// two: its bitmaps are then swept once across the slices of every scope around those layers instead, whichever costs
// less. Where identifiers do not repeat so, the search grows as n log² n in the layers; where they do, it stays below
// about n^1.5, and sharing bitmaps by identifier lets a tree ask whether a graph holds a triangle, which nothing is
// known to answer in near linear time.
class BitmapSearch {
public:
    explicit BitmapSearch(const Layers& layers) : layers_(layers) {
        for (const auto& layer : layers) {
            auto sketch = sketchLayer(*layer);
            if (sketch && sketch->hasBitmap()) {
                bitmaps_.push_back(layer.get());
            }
        }
    }

    bool hasBitmaps() const { return !bitmaps_.empty(); }

    void setSliceFlags() {
        askQuestions();
        answerInWholeTree();
        answerInScopes();
        for (const auto& question : questions_) {
            question.slice->exportsBitmap = question.showsBitmap;
        }
    }

private:
    // Where a bitmap is placed for the scopes around a layer that carries its identifier.
    struct Placement {
        std::size_t scope;
        std::size_t position;
    };

    void askQuestions() {
        std::optional<std::unordered_map<const ModelKit::Layer*, PositionRange>> ranges;
        NearestMasters masters;
        for (const auto& layer : layers_) {
            const auto* slice = exportableSlice(*layer);
            if (!slice) {
                continue;
            }
            auto parent = layer->parent.lock();
            const ModelKit::Layer* scope = nullptr;
            if (slice->exportsGroupOnly) {
                scope = parent.get();
            } else if (parent) {
                scope = masters.atOrAbove(parent);
            }
            SliceQuestion question{layer.get(), layer->absoluteFrame(), std::nullopt};
            if (scope && isGroup(*scope) && hasBitmaps()) {
                if (!ranges) {
                    ranges = rangesBelowGroups(layers_);
                }
                question.scope = ranges->at(scope);
            }
            if (!slice->exportsGroupOnly && !scope) {
                wholeTreeQuestions_.push_back(questions_.size());
            } else if (question.scope) {
                scopedQuestions_.push_back(questions_.size());
            }
            questions_.push_back(question);
        }
    }

    void answerInWholeTree() {
        if (wholeTreeQuestions_.empty()) {
            return;
        }
        std::vector<Rect> bitmapFrames;
        for (const auto* bitmap : bitmaps_) {
            bitmapFrames.push_back(bitmap->absoluteFrame());
        }
        std::vector<Rect> sliceFrames;
        for (auto index : wholeTreeQuestions_) {
            sliceFrames.push_back(questions_[index].frame);
        }
        auto found = overlapsAny(bitmapFrames, sliceFrames);
        for (std::size_t index = 0; index < wholeTreeQuestions_.size(); ++index) {
            questions_[wholeTreeQuestions_[index]].showsBitmap = found[index];
        }
    }

    void answerInScopes() {
        if (scopedQuestions_.empty()) {
            return;
        }
        listScopes();
        indexBitmapIdentifiers();
        auto placementsByIdentifier = placementsOfIdentifiers();
        std::vector<std::size_t> reachedFor(scopes_.size(), none);
        for (std::size_t identifier = 0; identifier < placementsByIdentifier.size(); ++identifier) {
            const auto& placements = placementsByIdentifier[identifier];
            if (placements.empty()) {
                continue;
            }
            const auto& frames = framesByIdentifier_[identifier];
            auto reached =
                scopesReachedMoreCheaply(identifier, placements, frames.size() * placements.size(), reachedFor);
            if (reached) {
                sweepAcrossScopes(frames, *reached);
            } else {
                place(frames, placements);
            }
        }
        answerPlaced();
    }

    // The distinct scopes, each before the scopes inside it, with the scope around each and the questions in each.
    void listScopes() {
        for (auto index : scopedQuestions_) {
            scopes_.push_back(*questions_[index].scope);
        }
        auto outerFirst = [](const PositionRange& first, const PositionRange& second) {
            return first.begin < second.begin || (first.begin == second.begin && first.end > second.end);
        };
        std::ranges::sort(scopes_, outerFirst);
        auto [last, end] = std::ranges::unique(scopes_);
        scopes_.erase(last, end);
        questionsByScope_.resize(scopes_.size());
        for (auto index : scopedQuestions_) {
            auto scope = std::ranges::lower_bound(scopes_, *questions_[index].scope, outerFirst) - scopes_.begin();
            questionsByScope_[static_cast<std::size_t>(scope)].push_back(index);
        }
        enclosingScopes_.assign(scopes_.size(), none);
        std::vector<std::size_t> open;
        for (std::size_t scope = 0; scope < scopes_.size(); ++scope) {
            while (!open.empty() && !scopes_[open.back()].contains(scopes_[scope].begin)) {
                open.pop_back();
            }
            enclosingScopes_[scope] = open.empty() ? none : open.back();
            open.push_back(scope);
        }
    }

    void indexBitmapIdentifiers() {
        for (const auto* bitmap : bitmaps_) {
            std::string_view identifier = sketchLayer(*bitmap)->identifier.rawValue();
            auto [entry, isNew] = identifierIndexes_.try_emplace(identifier, framesByIdentifier_.size());
            if (isNew) {
                framesByIdentifier_.emplace_back();
            }
            framesByIdentifier_[entry->second].push_back(bitmap->absoluteFrame());
        }
    }

    // For each bitmap identifier, one layer carrying it in each innermost scope around such layers.
    std::vector<std::vector<Placement>> placementsOfIdentifiers() const {
        std::vector<std::vector<Placement>> placements(framesByIdentifier_.size());
        std::vector<std::size_t> open;
        std::size_t nextScope = 0;
        for (std::size_t position = 0; position < layers_.size(); ++position) {
            while (!open.empty() && !scopes_[open.back()].contains(position)) {
                open.pop_back();
            }
            for (; nextScope < scopes_.size() && scopes_[nextScope].begin == position; ++nextScope) {
                open.push_back(nextScope);
            }
            auto sketch = sketchLayer(*layers_[position]);
            if (open.empty() || !sketch) {
                continue;
            }
            if (auto found = identifierIndexes_.find(sketch->identifier.rawValue());
                found != identifierIndexes_.end()) {
                placements[found->second].push_back({open.back(), position});
            }
        }
        for (auto& identifierPlacements : placements) {
            std::ranges::stable_sort(identifierPlacements, {}, &Placement::scope);
            auto [last, end] = std::ranges::unique(identifierPlacements, {}, &Placement::scope);
            identifierPlacements.erase(last, end);
        }
        return placements;
    }

    // The scopes around the placements, when sweeping the identifier's bitmaps across their questions costs less
    // than placing each bitmap at each placement.
    std::optional<std::vector<std::size_t>> scopesReachedMoreCheaply(std::size_t identifier,
                                                                     const std::vector<Placement>& placements,
                                                                     std::size_t placingCost,
                                                                     std::vector<std::size_t>& reachedFor) const {
        if (placements.size() == 1) {
            return std::nullopt;
        }
        std::vector<std::size_t> reached;
        std::size_t sweepingCost = framesByIdentifier_[identifier].size();
        for (const auto& placement : placements) {
            for (auto scope = placement.scope; scope != none && reachedFor[scope] != identifier;
                 scope = enclosingScopes_[scope]) {
                reachedFor[scope] = identifier;
                reached.push_back(scope);
                sweepingCost += 1 + questionsByScope_[scope].size();
                if (sweepingCost >= placingCost) {
                    return std::nullopt;
                }
            }
        }
        return reached;
    }

    void sweepAcrossScopes(const std::vector<Rect>& frames, const std::vector<std::size_t>& scopes) {
        std::vector<std::size_t> asking;
        std::vector<Rect> sliceFrames;
        for (auto scope : scopes) {
            for (auto index : questionsByScope_[scope]) {
                if (!questions_[index].showsBitmap) {
                    asking.push_back(index);
                    sliceFrames.push_back(questions_[index].frame);
                }
            }
        }
        auto found = overlapsAny(frames, sliceFrames);
        for (std::size_t index = 0; index < asking.size(); ++index) {
            questions_[asking[index]].showsBitmap = found[index];
        }
    }

    // Placed bitmaps are answered in batches of a size that the layers bound, so that placing stays within memory
    // of the tree's size.
    void place(const std::vector<Rect>& frames, const std::vector<Placement>& placements) {
        for (const auto& placement : placements) {
            for (const auto& frame : frames) {
                placed_.push_back({placement.position, frame});
            }
            if (placed_.size() >= 2 * layers_.size()) {
                answerPlaced();
            }
        }
    }

    void answerPlaced() {
        if (placed_.empty()) {
            return;
        }
        std::vector<std::size_t> asking;
        std::vector<RangeQuery> queries;
        for (auto index : scopedQuestions_) {
            const auto& question = questions_[index];
            if (!question.showsBitmap) {
                asking.push_back(index);
                queries.push_back({question.scope->begin, question.scope->end, question.frame});
            }
        }
        auto found = overlapsAnyWithin(std::move(placed_), queries);
        placed_.clear();
        for (std::size_t index = 0; index < asking.size(); ++index) {
            questions_[asking[index]].showsBitmap = found[index];
        }
    }

    const Layers& layers_;
    std::vector<const ModelKit::Layer*> bitmaps_;
    std::vector<SliceQuestion> questions_;
    std::vector<std::size_t> wholeTreeQuestions_;
    std::vector<std::size_t> scopedQuestions_;
    std::vector<PositionRange> scopes_;
    std::vector<std::vector<std::size_t>> questionsByScope_;
    std::vector<std::size_t> enclosingScopes_;
    std::unordered_map<std::string_view, std::size_t> identifierIndexes_;
    std::vector<std::vector<Rect>> framesByIdentifier_;
    std::vector<PlacedFrame> placed_;
};

} // namespace

void setBitmapFlags(ModelKit::Snapshot& snapshot,
                    const std::vector<std::shared_ptr<ModelKit::Layer>>& flattenedLayers) {
    BitmapSearch search(flattenedLayers);
    snapshot.exportsBitmap = search.hasBitmaps();
    search.setSliceFlags();
}

} // namespace QuarvelKit
