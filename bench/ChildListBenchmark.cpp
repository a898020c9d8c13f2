// Changing one child of a long list of children, through `modify`, against relinking the whole list by assigning it:
// a map by identifier (as a project's screens) and a vector, each of 100,000 children. A change runs on a copy of the
// list's references and then relinks every child, so it costs the relink and a copy of the references, never a copy
// of a child; the tool itself only assigns lists.

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using ModelKit::BackReference;
using ModelKit::ChildList;
using ModelKit::Identifier;

struct Owner;

// About a screen's size, its back-reference behind the fields, as a model type's lies behind its own fields.
struct Child {
    Identifier identifier;
    std::string name;
    std::array<double, 40> fields{};
    std::weak_ptr<Owner> owner;
};

using ChildMap = std::unordered_map<Identifier, std::shared_ptr<Child>>;
using ChildVector = std::vector<std::shared_ptr<Child>>;

struct Owner : std::enable_shared_from_this<Owner> {
    explicit Owner(const ModelKit::ConstructionKey<Owner>&) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    static std::shared_ptr<Owner> make() { return std::make_shared<Owner>(ModelKit::ConstructionKey<Owner>()); }

    ChildList<std::optional<ChildMap>, BackReference<&Child::owner>, "Owner.map"> map;
    ChildList<ChildVector, BackReference<&Child::owner>, "Owner.vector"> vector;
};

std::shared_ptr<Child> makeChild(std::size_t number) {
    auto identifier = Identifier("00000000-0000-4000-8000-" + std::to_string(100000000000 + number));
    return std::make_shared<Child>(Child{identifier, "Screen " + std::to_string(number), {}, {}});
}

// Children made first and then listed, as a decoder reads them and an owner's factory then lists them by
// identifier: the map's order is not the order the children lie in memory.
struct Children {
    explicit Children(std::size_t count) {
        for (std::size_t number = 0; number < count; ++number) {
            vector.push_back(makeChild(number));
        }
        map.emplace();
        for (const auto& child : vector) {
            map->emplace(child->identifier, child);
        }
    }

    ChildVector vector;
    std::optional<ChildMap> map;
};

// Each run of the timed operation starts from an owner and children made for it, untimed, so that every run meets
// the children as a freshly read document lays them out, whatever the runs before did to the list.
template <class Prepare, class Run> void runOnFreshChildren(benchmark::State& state, Prepare prepare, Run run) {
    auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = Owner::make();
        auto children = std::make_unique<Children>(count);
        prepare(*owner, *children);
        auto added = makeChild(count);
        state.ResumeTiming();
        run(*owner, *children, added);
        state.PauseTiming();
        children.reset();
        owner.reset();
        state.ResumeTiming();
    }
}

// Relinking the whole list by assigning it.
void AssignMap(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner&, Children&) {},
        [](Owner& owner, Children& children, const auto&) { owner.map.assign(owner, std::move(children.map)); });
}

void ModifyMapAppendingOne(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner& owner, Children& children) { owner.map.assign(owner, std::move(children.map)); },
        [](Owner& owner, Children&, const std::shared_ptr<Child>& added) {
            owner.map.modify(owner, [&](std::optional<ChildMap>& map) { map->emplace(added->identifier, added); });
        });
}

void ModifyMapErasingOne(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner& owner, Children& children) { owner.map.assign(owner, std::move(children.map)); },
        [](Owner& owner, Children&, const auto&) {
            owner.map.modify(owner, [](std::optional<ChildMap>& map) { map->erase(map->begin()); });
        });
}

void AssignVector(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner&, Children&) {},
        [](Owner& owner, Children& children, const auto&) { owner.vector.assign(owner, std::move(children.vector)); });
}

void ModifyVectorAppendingOne(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner& owner, Children& children) { owner.vector.assign(owner, std::move(children.vector)); },
        [](Owner& owner, Children&, const std::shared_ptr<Child>& added) {
            owner.vector.modify(owner, [&](ChildVector& vector) { vector.push_back(added); });
        });
}

void ModifyVectorErasingOne(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner& owner, Children& children) { owner.vector.assign(owner, std::move(children.vector)); },
        [](Owner& owner, Children&, const auto&) {
            owner.vector.modify(owner, [](ChildVector& vector) { vector.erase(vector.begin() + vector.size() / 2); });
        });
}

void ModifyVectorReversing(benchmark::State& state) {
    runOnFreshChildren(
        state, [](Owner& owner, Children& children) { owner.vector.assign(owner, std::move(children.vector)); },
        [](Owner& owner, Children&, const auto&) {
            owner.vector.modify(owner, [](ChildVector& vector) { std::reverse(vector.begin(), vector.end()); });
        });
}

} // namespace

BENCHMARK(AssignMap)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ModifyMapAppendingOne)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ModifyMapErasingOne)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(AssignVector)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ModifyVectorAppendingOne)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ModifyVectorErasingOne)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ModifyVectorReversing)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
