// The collector killed with SIGKILL at random moments while simulated devices send to it, then
// checked: every event a device had acknowledged is stored, none twice (the rollups the
// dashboard reads agree with the events), none that no device sent.
//
//   collector_kill --collector build/release/riderduel-collector [--devices 8] [--kills 100]
//                  [--postgres] [--seed N]
//
// --postgres starts a throwaway PostgreSQL (as tests do) and runs the collector against it.
// Every request goes to 127.0.0.1; the run ends by itself after the kills.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "collector/event_store.h"
#include "collector/pg_cluster.h"

namespace {

// The seed fixes the random choices, but not how kills and requests interleave, so two runs with
// one seed can still differ.
struct Options {
    std::string collector;
    int devices = 8;
    int kills = 100;
    bool postgres = false;
    unsigned seed = 1;
};

// Holds at most one child process; pid_ is -1 while there is none, which makes Kill and Stop
// harmless to repeat. The arguments are kept so that each Start runs the same collector on the
// same port and data.
class Collector {
public:
    Collector(std::string exe, std::vector<std::string> args)
        : exe_(std::move(exe)), args_(std::move(args)) {}
    void Start(int port) {
        pid_ = fork();
        if (pid_ == 0) {
            // execv wants writable pointers and a null at the end; they point into the child's own
            // copy of the strings, which lasts until the exec replaces it.
            std::vector<char*> argv{exe_.data()};
            for (std::string& a : args_) argv.push_back(a.data());
            argv.push_back(nullptr);
            freopen("/dev/null", "w", stdout);
            execv(exe_.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output the
            // child copied from its parent.
            _exit(127);
        }
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(0, 200000);
        // With connections refused at once, 500 tries 10 ms apart give the collector about five
        // seconds to answer. Returning only on a 200 means that a kill always hits a collector
        // that had come up.
        for (int i = 0; i < 500; ++i) {
            if (auto r = c.Get("/health"); r && r->status == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::fprintf(stderr, "collector_kill: the collector did not come up\n");
        std::exit(2);
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Waiting reaps the child and makes sure it is gone, so its port and files are released
        // before the next Start.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void Stop() {
        // Unlike Kill, this lets the collector end in its own way; the wait keeps main from
        // opening the database while it still runs.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::string exe_;
    std::vector<std::string> args_;
    pid_t pid_ = -1;
};

// Names one event within a device. The order by run, then seq, is what std::set needs to find and
// compare keys.
struct Key {
    std::string run;
    int64_t seq;
    bool operator<(const Key& o) const { return run != o.run ? run < o.run : seq < o.seq; }
};

// Belongs to one sender thread while the kills go on; main touches it only after the join, so it
// has no lock. pending and pendingKeys grow and empty together, and acked is always a subset of
// sent.
struct Device {
    std::string id;
    std::vector<std::string> pending;  // event objects sent and not yet acknowledged
    std::vector<Key> pendingKeys;
    std::set<Key> sent, acked;
    int64_t seq = 0;
    int starts = 0;
};

std::string EventJson(const std::string& device, const std::string& run, int64_t seq,
                      std::mt19937& rng, int& starts) {
    static const char* kinds[] = {"progression", "ad", "resource", "design"};
    const char* kind = kinds[rng() % 4];
    std::string action, subject = "x", detail;
    if (std::string(kind) == "progression") {
        bool start = rng() % 2 == 0;
        // Half of the progression events are starts; the other half splits evenly into Complete
        // and Fail.
        action = start ? "Start" : (rng() % 2 ? "Complete" : "Fail");
        subject = std::to_string(1 + rng() % 24);
        if (start) ++starts;
    } else if (std::string(kind) == "ad") {
        action = rng() % 2 ? "Show" : "FailedShow";
        subject = rng() % 2 ? "Get2x" : "NextLevel";
        detail = "RewardedVideo local skipped";
    } else if (std::string(kind) == "resource") {
        action = rng() % 2 ? "Source" : "Sink";
        subject = "TireMoney";
        detail = "Default level-win";
    }
    // The values are short and contain no quotes or backslashes, so they go in unescaped; longer
    // ones would be cut at 511 characters and break the JSON.
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"device\":\"%s\",\"run\":\"%s\",\"seq\":%lld,\"time\":%lld,\"kind\":\"%s\","
                  "\"action\":\"%s\",\"subject\":\"%s\",\"detail\":\"%s\",\"amount\":5,"
                  "\"durationMs\":1000}",
                  device.c_str(), run.c_str(), static_cast<long long>(seq),
                  static_cast<long long>(std::time(nullptr)), kind, action.c_str(), subject.c_str(),
                  detail.c_str());
    return buf;
}

// One round for a device: new events join what waits, all of it goes in one batch.
void SendRound(Device& d, int port, std::mt19937& rng, bool addNew) {
    // Without new events the same batch goes out again. That repeat is the real trial for
    // duplicates: the collector may have stored the batch and died before it could answer.
    if (addNew || d.pending.empty()) {
        int n = 1 + int(rng() % 60);
        // The batch never passes 900 events: with 890 waiting and n = 40, only 10 are added.
        for (int i = 0; i < n && d.pending.size() < 900; ++i) {
            ++d.seq;
            d.pending.push_back(EventJson(d.id, "run-1", d.seq, rng, d.starts));
            d.pendingKeys.push_back({"run-1", d.seq});
            // Recorded before the request, since the collector may store an event whose answer
            // never arrives; otherwise that event would count as unknown.
            d.sent.insert({"run-1", d.seq});
        }
    }
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < d.pending.size(); ++i) body += (i ? "," : "") + d.pending[i];
    body += "]}";
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(0, 300000);
    c.set_read_timeout(5, 0);
    auto r = c.Post("/v1/events", body, "application/json");
    // Only a 200 acknowledges, and it does so for the whole batch. No answer at all, a 503 or a
    // 429 leaves everything pending for the next round; any other status ends the run with code 2.
    if (r && r->status == 200) {
        for (const Key& k : d.pendingKeys) d.acked.insert(k);
        d.pending.clear();
        d.pendingKeys.clear();
    } else if (r && r->status != 503 && r->status != 429) {
        std::fprintf(stderr, "collector_kill: unexpected answer %d: %s\n", r->status,
                     r->body.c_str());
        std::exit(2);
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: collector_kill --collector EXE [--devices N] [--kills N] [--postgres] "
                 "[--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A missing value reads as "", which becomes 1 device, 0 kills or seed 0, and for
        // --collector leads to the usage text.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--collector")
            o.collector = next();
        else if (a == "--devices")
            o.devices = std::max(1, std::atoi(next().c_str()));
        else if (a == "--kills")
            o.kills = std::max(0, std::atoi(next().c_str()));
        else if (a == "--seed")
            o.seed = unsigned(std::atoi(next().c_str()));
        else if (a == "--postgres")
            o.postgres = true;
        else
            return Usage();
    }
    if (o.collector.empty()) return Usage();
    // Sending to a collector that was just killed would otherwise raise SIGPIPE and end this
    // program too.
    signal(SIGPIPE, SIG_IGN);

    char tmpl[] = "/tmp/rd-collector-kill-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const std::string dir = tmpl;
    std::unique_ptr<collector_test::PgCluster> cluster;
    std::string dbUrl;
    if (o.postgres) {
        cluster = std::make_unique<collector_test::PgCluster>();
        dbUrl = cluster->NewDatabase();
    }
    const int port = collector_test::FreeLoopbackPort();
    std::vector<std::string> args = {"--port",
                                     std::to_string(port),
                                     "--data",
                                     dir,
                                     "--device-rate",
                                     "1000000",
                                     "--device-burst",
                                     "1000000",
                                     "--dashboard-token",
                                     "kill-test-token-0123"};
    if (o.postgres) {
        args.push_back("--db");
        args.push_back(dbUrl);
    }
    Collector collector(o.collector, args);
    collector.Start(port);

    // Sized once, before the threads start, because each thread keeps a reference to its element
    // and a resize would move them.
    std::vector<Device> devices(size_t(o.devices));
    for (int i = 0; i < o.devices; ++i) devices[size_t(i)].id = "dev-" + std::to_string(i);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < o.devices; ++i)
        threads.emplace_back([&, i] {
            // Each device draws from its own generator, as one cannot be shared between threads:
            // seed 1 gives device 3 the value 1003, seed 2 gives it 2003.
            std::mt19937 rng(o.seed * 1000 + unsigned(i));
            Device& d = devices[size_t(i)];
            while (!stop) SendRound(d, port, rng, rng() % 3 != 0);
        });

    std::mt19937 rng(o.seed);
    for (int k = 0; k < o.kills; ++k) {
        // Between 20 and 199 ms of normal traffic after the collector is up, so the kill falls at
        // varying points of its work.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 180));
        collector.Kill();
        collector.Start(port);
    }
    stop = true;
    // Each thread finishes the round it is in; from here on main may read the devices.
    for (std::thread& t : threads) t.join();
    // What still waits is sent until taken, as a device does when the collector is back.
    for (int i = 0; i < o.devices; ++i) {
        // Only fills the parameter: with addNew false and events pending, SendRound draws nothing
        // from it.
        std::mt19937 r2{unsigned(i)};
        for (int tries = 0; !devices[size_t(i)].pending.empty() && tries < 100; ++tries)
            SendRound(devices[size_t(i)], port, r2, false);
    }
    collector.Stop();

    auto db = o.postgres ? collector::OpenPostgres(dbUrl)
                         : collector::OpenSqlite(dir + "/events.sqlite3");
    size_t acked = 0, sent = 0, stored = 0, lost = 0, phantom = 0;
    int64_t starts = 0;
    for (const Device& d : devices) {
        // A set hides repeated rows, so this loop finds lost and unknown events only; duplicates
        // show in the rollup totals below. A stored event without an acknowledgement is no error,
        // as its answer may have been lost.
        std::set<Key> have;
        for (const collector::SqlRow& r :
             db->Query("SELECT run, seq FROM events WHERE device = ?", {d.id}))
            have.insert({r[0], std::stoll(r[1])});
        for (const Key& k : d.acked) lost += have.count(k) ? 0 : 1;
        for (const Key& k : have) phantom += d.sent.count(k) ? 0 : 1;
        acked += d.acked.size();
        sent += d.sent.size();
        stored += have.size();
    }
    // Reads the first column of the first row. COALESCE in the sums turns the NULL of an empty
    // table into 0, which stoll can parse.
    auto one = [&](const char* sql) { return std::stoll(db->Query(sql)[0][0]); };
    const int64_t rows = one("SELECT COUNT(*) FROM events");
    const int64_t rolled = one("SELECT COALESCE(SUM(events), 0) FROM day_stats");
    const int64_t startRows =
        one("SELECT COUNT(*) FROM events WHERE kind = 'progression' AND action = 'Start'");
    starts = one("SELECT COALESCE(SUM(starts), 0) FROM level_stats");
    // With 1000 event rows, day_stats adding up to 1005 and the starts agreeing, this is 5. A
    // rollup that fell behind gives a negative number, which fails the run as well.
    const int64_t duplicated = (rolled - rows) + (starts - startRows);
    std::printf(
        "collector_kill: %s, %d devices, %d kills: %zu events sent, %zu acknowledged, "
        "%zu stored; lost %zu, duplicated %lld (rollups %lld events / %lld rows, "
        "%lld starts / %lld rows), unknown %zu\n",
        o.postgres ? "postgresql" : "sqlite", o.devices, o.kills, sent, acked, stored, lost,
        static_cast<long long>(duplicated), static_cast<long long>(rolled),
        static_cast<long long>(rows), static_cast<long long>(starts),
        static_cast<long long>(startRows), phantom);
    // The connection closes first, then the cluster it may point to goes, and the directory with
    // the SQLite file last.
    db.reset();
    cluster.reset();
    std::filesystem::remove_all(dir);
    // Requiring acked > 0 keeps a run in which nothing got through from passing with zero losses.
    return lost == 0 && duplicated == 0 && phantom == 0 && acked > 0 ? 0 : 1;
}
