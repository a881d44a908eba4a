// Soak: many duels one after another in one process, as `riderduel --duel` plays them, with the
// fight button pressed as soon as it shows. Every `--every` duels it prints the resident memory,
// the live objects, routines and tweens and the cached assets; at the end it compares the last
// sample with the first and says LEAK when live objects, routines or tweens grew or memory grew
// past `--max-rss-growth-kb`. Exit code 0 when flat, 1 on a leak (0 with `--report-only`), 2 on
// bad flags or a duel that never ends.
//
//   build/release/soak --duels 1000 --every 100
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "game/ui/ui_gameplay.h"

namespace {

using namespace rd;
using namespace riderduel;

// Plays the duels inside a single World that lives for the whole run, so whatever a duel leaves
// behind piles up where it can be counted. ParseFlags fills a Flags, then main sets the engine's
// global state before it builds the world and looks up the DuelDirector. The duel loop advances
// the world by a fixed step of game time and watches the director's finished count. At intervals
// Take reads the counters into a Sample and Print writes it as a table row. The verdict rests on
// the first and last samples alone; those between are just printed.
constexpr float kDt = 1.0f / 60;
// Game seconds one duel may take before the soak calls it stuck (a duel takes about 12).
constexpr float kDuelLimitSeconds = 120;

struct Flags {
    long duels = 1000;
    long every = 100;
    long maxRssGrowthKb = 1024;
    std::string assets = RD_SOURCE_DIR "/assets";
    unsigned seed = 1;
    bool reportOnly = false;  // exit 0 on a leak (smoke runs)
};

// Looks for the line that starts with "VmRSS:" and parses from offset 6, just past that label;
// strtol skips the padding and stops at the unit. Returns -1 when the file can't be read or has no
// such line.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The asset count is printed for the reader but takes no part in the leak verdict.
struct Sample {
    long duel = 0;
    long rssKb = 0;
    size_t objects = 0, routines = 0, tweens = 0, assets = 0;
};

// The initialisers are positional, so their order must match the order of Sample's fields.
Sample Take(World& world, long duel) {
    return {duel,
            ResidentKb(),
            world.objectCount(),
            world.routines().liveCount(),
            world.System<Tween>().activeCount(),
            Assets::LoadedCount()};
}

void Print(const Sample& s, const Sample* first) {
    std::printf("%7ld %10ld %8zu %9zu %7zu %7zu", s.duel, s.rssKb, s.objects, s.routines, s.tweens,
                s.assets);
    // The first row has no baseline and passes null. The counts are cast to signed before
    // subtracting, since a drop in objects would wrap around in size_t.
    if (first)
        std::printf("   %+8ld KB %+6ld objects", s.rssKb - first->rssKb,
                    static_cast<long>(s.objects) - static_cast<long>(first->objects));
    std::printf("\n");
    std::fflush(stdout);
}

bool ParseFlags(int argc, char** argv, Flags& f) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument by advancing the loop's own index, and writes the result
        // only when the whole text parsed and reached the minimum.
        auto number = [&](long& out, long min) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < min) return false;
            out = v;
            return true;
        };
        long seed = 0;
        if (a == "--duels" && number(f.duels, 1)) continue;
        if (a == "--every" && number(f.every, 1)) continue;
        if (a == "--max-rss-growth-kb" && number(f.maxRssGrowthKb, 0)) continue;
        if (a == "--seed" && number(seed, 0)) {
            f.seed = static_cast<unsigned>(seed);
            continue;
        }
        if (a == "--report-only") {
            f.reportOnly = true;
            continue;
        }
        if (a == "--assets" && i + 1 < argc) {
            f.assets = argv[++i];
            continue;
        }
        // Reached when no branch above continued: an unknown name, a missing value or a rejected
        // one. The message can still name the flag after the index moved on, because it was copied
        // first.
        std::fprintf(stderr,
                     "soak: bad or unknown flag '%s'\n"
                     "usage: soak [--duels N] [--every K] [--max-rss-growth-kb KB] [--seed N] "
                     "[--assets DIR] [--report-only]\n",
                     a.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (!ParseFlags(argc, argv, flags)) return 2;
    RegisterGameComponents();
    Log::SetConsole(false);
    Time::Reset();
    Prefs::SetBackend(nullptr);
    // Seeded before the scene is built, so random draws made while loading already follow the
    // seed.
    Random::InitState(flags.seed);
    Assets::SetRoot(flags.assets);
    Assets::SetAsyncReads(Assets::AsyncReads::OnNextFrame);
    Font::defaultPath = flags.assets + "/fonts/DejaVuSans.ttf";
    Screen::Set(720, 1280);

    int errors = 0;
    std::string firstError;
    // Counts errors and keeps up to 300 characters of the first, copied into a string because the
    // view belongs to the caller.
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level != LogLevel::Error) return;
        if (errors++ == 0) firstError = std::string(text.substr(0, 300));
    });

    auto world = std::make_unique<World>();
    world->scenes().Register("Game", GameScene(true));
    world->scenes().LoadScene("Game");
    world->Step(kDt);
    DuelDirector* director = world->FindObjectOfType<DuelDirector>();
    if (!director) {
        std::fprintf(stderr, "soak: the game scene has no duel director (assets at %s?)\n",
                     flags.assets.c_str());
        return 2;
    }

    std::printf("soak: %ld duels, a sample every %ld (RSS in KB; change since the first sample)\n",
                flags.duels, flags.every);
    std::printf("%7s %10s %8s %9s %7s %7s\n", "duels", "rss_kb", "objects", "routines", "tweens",
                "assets");
    std::vector<Sample> samples;
    long frames = 0;
    for (long duel = 1; duel <= flags.duels; ++duel) {
        bool pressed = false;
        float t = 0;
        // The director's count is cumulative, so duel 3 runs until it reaches 3. At 1/60 s a step,
        // the limit allows about 7200 steps for each duel.
        for (; director->duelsFinished < duel && t < kDuelLimitSeconds; t += kDt) {
            // Fetched again on each frame because the screen can be absent between duels.
            SceneObject* screen = director->screen.get();
            UIGamePlay* ui = screen ? screen->FindInChildren<UIGamePlay>() : nullptr;
            // The handler is called directly, once per duel, and not before the button is active
            // in the tree.
            if (!pressed && ui && ui->fightButton && ui->fightButton->activeInTree()) {
                ui->SetFightButton();
                pressed = true;
            }
            world->Step(kDt);
            ++frames;
        }
        if (director->duelsFinished < duel) {
            std::fprintf(stderr, "soak: duel %ld did not finish within %.0f s of game time\n", duel,
                         kDuelLimitSeconds);
            return 2;
        }
        // A duel's end is sampled once the next one is ready: what the last one left is left.
        if (duel % flags.every == 0 || duel == flags.duels) {
            // Waits at most 240 steps, 4 s of game time, and samples even if no screen has
            // appeared. With 250 duels and a sample every 100, samples fall at 100, 200 and 250.
            for (int i = 0; i < 240 && !director->screen; ++i) world->Step(kDt);
            samples.push_back(Take(*world, duel));
            Print(samples.back(), samples.size() > 1 ? &samples.front() : nullptr);
        }
    }
    // Removed before the world is torn down, so errors logged during teardown stay out of the
    // count.
    Log::RemoveSink(sink);

    // There is at least one sample, as the duel count is 1 or more and the last duel is always
    // sampled. With just one, both references name the same element and every growth is zero.
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const long rssGrowth = last.rssKb - first.rssKb;
    const long span = last.duel - first.duel;
    std::printf("frames: %ld; errors logged: %d%s%s\n", frames, errors, errors ? "; first: " : "",
                firstError.c_str());
    bool leak = false;
    // Has no tolerance: one extra live item counts as a leak. Going from 500 to 590 objects
    // between duels 100 and 1000 prints 90 / 900 = 0.10 per duel. The early return also keeps b -
    // a from wrapping.
    auto grew = [&](const char* what, size_t a, size_t b) {
        if (b <= a) return;
        leak = true;
        std::printf("LEAK: live %s grew from %zu to %zu between duel %ld and %ld (%.2f per duel)\n",
                    what, a, b, first.duel, last.duel,
                    span > 0 ? static_cast<double>(b - a) / span : 0.0);
    };
    grew("objects", first.objects, last.objects);
    grew("routines", first.routines, last.routines);
    grew("tweens", first.tweens, last.tweens);
    // Growth equal to the allowance still passes. Memory taken before the first sample is part of
    // the baseline, so a larger sampling interval leaves more warm-up out of the comparison.
    if (rssGrowth > flags.maxRssGrowthKb) {
        leak = true;
        std::printf(
            "LEAK: resident memory grew by %ld KB between duel %ld and %ld (%.2f KB per "
            "duel; allowed %ld KB)\n",
            rssGrowth, first.duel, last.duel,
            span > 0 ? static_cast<double>(rssGrowth) / span : 0.0, flags.maxRssGrowthKb);
    }
    if (!leak)
        std::printf("flat: objects, routines and tweens did not grow; RSS %+ld KB over %ld duels\n",
                    rssGrowth, span);
    // The world goes first, so its objects are destroyed while Prefs is still open.
    world.reset();
    Prefs::Close();
    return leak && !flags.reportOnly ? 1 : 0;
}
