// Data figures: the stored profile written and read back (target < 5 us), and a 60-object
// template instantiated from a parsed document (target < 200 us).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/data/template.h"
#include "game/shared/player_data.h"

using namespace rd;

namespace {

// The component every object in the bench document carries, with a number, a vector, a string and
// a reference so that instantiation has four kinds of field to fill.
class BenchPart : public Component {
public:
    float Speed = 0;
    Vec3 Offset;
    std::string Label;
    Ref<Transform> Anchor;
    // The visitor gets each member with its name. These names are the keys SixtyObjectDocument
    // writes under "fields", so the two must change together.
    template <class V>
    void fields(V& v) {
        v("Speed", Speed);
        v("Offset", Offset);
        v("Label", Label);
        v("Anchor", Anchor);
    }
};

// 60 objects: a root, three limbs below it and chains of 19, 19 and 18 bones below those; every
// object carries a component whose reference points at the first limb.
std::string SixtyObjectDocument() {
    auto object = [](const std::string& name, const std::string& children) {
        return "{\"name\":\"" + name +
               "\",\"transform\":{\"position\":[0,0.5,0],\"rotation\":[0,15,0]},\"components\":[{"
               "\"type\":\"BenchPart\",\"fields\":{\"Speed\":1.5,\"Offset\":[0,1,2],\"Label\":\"" +
               name + "\",\"Anchor\":\"Limb0\"}}],\"children\":[" + children + "]}";
    };
    std::string limbs;
    for (int l = 0; l < 3; ++l) {
        std::string chain;
        // Builds from the deepest bone outwards, each pass wrapping the chain so far as its only
        // child, so Bone0 ends up directly below the limb. Counting from 18 or 17 down to 0 gives
        // 19, 19 and 18 bones: 1 + 3 + 56 = 60 objects.
        for (int b = (l == 2 ? 17 : 18); b >= 0; --b)
            chain = object("Bone" + std::to_string(b), chain);
        if (!limbs.empty()) limbs += ",";
        limbs += "{" + object("Limb" + std::to_string(l), chain).substr(1);
    }
    return object("Root", limbs);
}

void BM_PlayerDataWriteRead(benchmark::State& state) {
    riderduel::PlayerData p{"p-1042", "Rider", false, "unknown", true, "0"};
    for (auto _ : state) {
        std::string text = WriteJson(p);
        // A fresh target for each pass, so no read finds fields filled by the one before.
        riderduel::PlayerData back;
        ReadResult r = ReadJsonText(text, back);
        benchmark::DoNotOptimize(r.ok);
        benchmark::DoNotOptimize(back.AvatarIndex.data());
    }
}
BENCHMARK(BM_PlayerDataWriteRead);

void BM_ParseSixtyObjectTemplate(benchmark::State& state) {
    // The name must equal the "type" string in the document. Both template benchmarks register it
    // themselves, since a filter may run either alone.
    ComponentRegistry::Register<BenchPart>("BenchPart");
    const std::string doc = SixtyObjectDocument();
    for (auto _ : state) {
        TemplateParse p = Template::ParseText(doc, "bench");
        benchmark::DoNotOptimize(p.value.get());
    }
}
BENCHMARK(BM_ParseSixtyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_CreateInstanceSixtyObjectTemplate(benchmark::State& state) {
    ComponentRegistry::Register<BenchPart>("BenchPart");
    TemplateParse p = Template::ParseText(SixtyObjectDocument(), "bench");
    // ok() comes first so that a failed parse never reaches the nodes.
    if (!p.ok() || p.value->nodes().size() != 60) {
        state.SkipWithError(("bad bench document: " + p.error).c_str());
        return;
    }
    World world;
    for (auto _ : state) {
        SceneObject* go = CreateInstance(*p.value);
        benchmark::DoNotOptimize(go);
        // Removal is not timed, and without it the world would grow by 60 objects per iteration.
        state.PauseTiming();
        world.Destroy(go);
        world.Step(1 / 60.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(p.value->nodes().size());
}
BENCHMARK(BM_CreateInstanceSixtyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
