// Plays every level of the shipped catalogue headless with many random poses, then searches for
// a winning pose, and prints per level the share of wins, losses and draws.
//
//   pose_table [--assets DIR] [--poses N] [--levels A-B] [--seed S]
//
// A random pose drags each of the eight handles once, in a random direction, with one of the
// ordinary loadouts drawn at random (as the gameplay screen does). The search tries a grid of
// aims for the right-hand weapon, hand heights and every ordinary loadout until a pose wins.
//
// Exit code 0 when the content is tuned: on every level a winning pose exists and the random
// poses win 15-60 %, lose 10-60 % and draw under 40 % (a careless pose can cost the duel, and
// no level is decided without posing). Each level outside the bounds is named on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/pose_table/duel_bench.h"

using namespace riderduel;
using namespace riderduel::bench;

namespace {

struct Rng {
    unsigned long long s;
    float Uniform(float lo, float hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>((s >> 40) & 0xffffff) / 16777215.0f;
    }
    int Below(int n) { return static_cast<int>(Uniform(0, static_cast<float>(n) - 0.001f)); }
};

// TargetTransform order: head, body, left hand, right hand, left foot, right foot, weapons.
std::vector<Drag> RandomPose(Rng& rng) {
    std::vector<Drag> pose;
    pose.push_back({1, rng.Uniform(-0.3f, 0.3f), rng.Uniform(-0.2f, 0.2f)});
    for (int h : {0, 2, 3, 4, 5})
        pose.push_back({h, rng.Uniform(-0.7f, 0.7f), rng.Uniform(-0.6f, 0.6f)});
    for (int h : {6, 7}) pose.push_back({h, rng.Uniform(-1.4f, 1.4f), rng.Uniform(-1.4f, 1.4f)});
    return pose;
}

std::vector<Loadout> OrdinaryLoadouts(const std::string& assets) {
    std::vector<Loadout> out;
    rd::Assets::SetRoot(assets);
    auto a = rd::Assets::Load("Managers/LevelController");
    if (!a) return out;
    const rd::Json* comps = a->json().Find("components");
    if (!comps || comps->items().empty()) return out;
    const rd::Json* list = comps->items()[0].Find("fields")->Find("weaponAndShieldCombines");
    for (const rd::Json& c : list->items()) {
        if (c.Find("ADSActive")->asBool()) continue;
        out.push_back({static_cast<WeaponList>(c.Find("CombineFirstWeapon")->asNumber()),
                       static_cast<WeaponList>(c.Find("CombineSeconWeapon")->asNumber()),
                       static_cast<ShieldList>(c.Find("CombineFirstShield")->asNumber()),
                       static_cast<ShieldList>(c.Find("CombineSecondShield")->asNumber())});
    }
    return out;
}

int LevelCount(const std::string& assets) {
    rd::Assets::SetRoot(assets);
    auto a = rd::Assets::Load("Managers/LevelController");
    if (!a) return 0;
    const rd::Json* f = a->json().Find("components")->items()[0].Find("fields");
    return static_cast<int>(f->Find("levelControl")->Find("levels")->items().size());
}

// A small search: the main weapon aimed at a grid of angles, the hand raised or lowered, with
// each ordinary loadout.
bool SearchWin(DuelBench& bench, int level, const std::vector<Loadout>& loadouts,
               std::string& found) {
    const float angles[] = {0, 40, 55, -40, 25, 70, -60, 3};
    const float hands[] = {0.0f, 0.3f, -0.25f};
    for (size_t l = 0; l < loadouts.size(); ++l)
        for (float hy : hands)
            for (float a : angles) {
                Drag aim{7, 0, 0, true, a};
                std::vector<Drag> pose = {{3, 0.25f, hy}, aim};
                if (bench.Play(level, loadouts[l], pose).outcome == Outcome::Win) {
                    char text[128];
                    std::snprintf(text, sizeof text,
                                  "loadout %zu, right hand %+.2f m, aim %+.0f deg", l + 1, hy, a);
                    found = text;
                    return true;
                }
            }
    return false;
}

// Shares of the random poses, in percent.
struct Bounds {
    double winMin = 15, winMax = 60, lossMin = 10, lossMax = 60, drawBelow = 40;
};

// Empty when the level is within the bounds, else what is out of them.
std::string OutOfBounds(double win, double loss, double draw, bool winnable) {
    const Bounds b;
    std::string out;
    auto add = [&out](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    char text[96];
    if (!winnable) add("no winning pose found");
    if (win < b.winMin || win > b.winMax) {
        std::snprintf(text, sizeof text, "wins %.0f%% outside %.0f-%.0f%%", win, b.winMin,
                      b.winMax);
        add(text);
    }
    if (loss < b.lossMin || loss > b.lossMax) {
        std::snprintf(text, sizeof text, "losses %.0f%% outside %.0f-%.0f%%", loss, b.lossMin,
                      b.lossMax);
        add(text);
    }
    if (draw >= b.drawBelow) {
        std::snprintf(text, sizeof text, "draws %.0f%% not under %.0f%%", draw, b.drawBelow);
        add(text);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    int poses = 40, first = 1, last = 0;
    unsigned long long seed = 7;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (a == "--poses" && i + 1 < argc)
            poses = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--levels" && i + 1 < argc)
            std::sscanf(argv[++i], "%d-%d", &first, &last);
        else {
            std::fprintf(
                stderr, "usage: pose_table [--assets DIR] [--poses N] [--levels A-B] [--seed S]\n");
            return 2;
        }
    }
    std::vector<Loadout> loadouts = OrdinaryLoadouts(assets);
    int levels = LevelCount(assets);
    if (levels == 0 || loadouts.empty()) {
        std::fprintf(stderr, "pose_table: no catalogue under '%s'\n", assets.c_str());
        return 2;
    }
    if (last <= 0 || last > levels) last = levels;

    rd::Log::SetConsole(false);
    DuelBench bench(assets);
    Rng rng{seed};
    std::printf("| level | random poses | wins | losses | draws | winning pose found |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool tuned = true;
    for (int level = first; level <= last; ++level) {
        int win = 0, loss = 0, draw = 0;
        for (int p = 0; p < poses; ++p) {
            const Loadout& l =
                loadouts[static_cast<size_t>(rng.Below(static_cast<int>(loadouts.size())))];
            switch (
                bench.Play(level - 1, l, RandomPose(rng), static_cast<unsigned>(p + 1)).outcome) {
                case Outcome::Win:
                    ++win;
                    break;
                case Outcome::Loss:
                    ++loss;
                    break;
                default:
                    ++draw;
                    break;
            }
        }
        std::string found;
        bool any = SearchWin(bench, level - 1, loadouts, found) || win > 0;
        if (found.empty() && win > 0) found = "a random one";
        const double winShare = 100.0 * win / poses, lossShare = 100.0 * loss / poses,
                     drawShare = 100.0 * draw / poses;
        std::printf("| %d | %d | %.0f%% | %.0f%% | %.0f%% | %s |\n", level, poses, winShare,
                    lossShare, drawShare, any ? found.c_str() : "none");
        std::fflush(stdout);
        const std::string out = OutOfBounds(winShare, lossShare, drawShare, any);
        if (!out.empty()) {
            std::fprintf(stderr, "pose_table: level %d: %s\n", level, out.c_str());
            tuned = false;
        }
    }
    return tuned ? 0 : 1;
}
