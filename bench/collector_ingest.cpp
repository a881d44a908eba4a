// The collector's ingest and dashboard figures (not a Google Benchmark program: it drives the
// real executable over HTTP on loopback).
//
//   collector_ingest --collector EXE [--postgres] [--cpu N] [--batches 4000] [--clients 4]
//                    [--dashboard-events 10000000]
//
// Ingest: the collector runs pinned to one core (`--cpu`, default the last one); `--clients`
// threads on other cores send batches of 100 events, each batch from a device of its own, over
// kept-alive connections; it prints events/s and the request times (p50, p99, max).
// Dashboard: with --dashboard-events N, the database is first filled to N events through the
// collector (batches of 1,000, several clients), then `GET /` is timed 20 times (median, max).
// Frame: with --frame-seconds S, the desktop's analytics file sends to the collector while a
// 60 Hz loop appends 20 events a frame (far more than a duel makes); the time the frame spends
// in the analytics calls (Append, Poll) is measured per frame (p99, max), sending included.
#include <httplib.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "collector/pg_cluster.h"
#include "platform/native/analytics_sqlite.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds the JSON body of one batch for a single device, with consecutive sequence numbers from
// firstSeq. The content depends only on the arguments, so equal arguments give the same bytes.
std::string Batch(int64_t device, int64_t firstSeq, int events, int64_t now) {
    // Each entry must hold exactly one %d, since the same single argument is passed whichever
    // entry is picked.
    static const char* kinds[] = {
        "\"kind\":\"progression\",\"action\":\"Start\",\"subject\":\"%d\"",
        "\"kind\":\"progression\",\"action\":\"Complete\",\"subject\":\"%d\"",
        "\"kind\":\"ad\",\"action\":\"Show\",\"subject\":\"Get2x\",\"durationMs\":%d000",
        "\"kind\":\"resource\",\"action\":\"Source\",\"subject\":\"TireMoney\",\"detail\":"
        "\"Default level-win\",\"amount\":%d",
        "\"kind\":\"design\",\"subject\":\"menu:%d\""};
    std::string s = "{\"events\":[";
    char buf[400], part[160];
    for (int i = 0; i < events; ++i) {
        // The kind follows the sequence number: 1 picks the "Complete" entry with subject 2, and 5
        // picks "Start" with subject 6. The inserted number stays between 1 and 24.
        int k = int((firstSeq + i) % 5);
        std::snprintf(part, sizeof part, kinds[k], 1 + int((firstSeq + i) % 24));
        // Each event lies one second further back than the one before it, wrapping after 30 days.
        // A batch of 100 starting at sequence 1 therefore covers the 100 seconds before now.
        std::snprintf(buf, sizeof buf,
                      "%s{\"device\":\"bench-%lld\",\"run\":\"r1\",\"seq\":%lld,\"time\":%lld,%s}",
                      i ? "," : "", static_cast<long long>(device),
                      static_cast<long long>(firstSeq + i),
                      static_cast<long long>(now - (firstSeq + i) % (30 * 86400)), part);
        s += buf;
    }
    return s + "]}";
}

// Takes the vector by value because it sorts it, leaving the caller's order alone. The index is p
// times the size, cut to a whole number and held to the last element: with 20 values, 0.5 reads
// index 10, while 1.0 gives 20 and is clamped to 19, the maximum. An empty vector gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Sends `batches` batches of `size` events split over `clients` threads; returns request times.
std::vector<double> Send(int port, int clients, int batches, int size, int64_t deviceBase,
                         double& seconds) {
    // The threads draw batch numbers from this shared counter, so a fast client sends more batches
    // than a slow one and no number is sent twice.
    std::atomic<int> next{0};
    // One list per thread, so request times are recorded without a lock. They are joined only
    // after every thread has finished.
    std::vector<std::vector<double>> times(static_cast<size_t>(clients));
    const int64_t now = std::time(nullptr);
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            // Each thread owns its connection and keeps it open, so the figures do not include a
            // new TCP connection for every batch.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            for (int b; (b = next++) < batches;) {
                // The body is built before the request clock starts. Its cost is missing from the
                // request times but is part of the total in seconds, and so of the events per
                // second.
                std::string body = Batch(deviceBase + b, 1, size, now);
                auto s = Clock::now();
                auto r = client.Post("/v1/events", body, "application/json");
                // The time is recorded before the answer is checked. That does not distort the
                // results, because a refused or unanswered batch ends the whole program.
                times[size_t(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - s).count());
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "collector_ingest: batch %d: %d %s\n", b,
                                 r ? r->status : -1, r ? r->body.c_str() : "no answer");
                    std::exit(1);
                }
            }
        });
    for (auto& t : threads) t.join();
    // Measured from before the first thread starts until the last one has joined, so it includes
    // starting the threads.
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<double> all;
    for (auto& t : times) all.insert(all.end(), t.begin(), t.end());
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe;
    bool postgres = false;
    int cpu = int(std::thread::hardware_concurrency()) - 1, batches = 4000, clients = 4;
    long long dashboardEvents = 0;
    double frameSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value it reads, so the loop does not take that value for an option.
        // When the value is missing it returns an empty string, which the number options read as
        // 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--collector")
            exe = next();
        else if (a == "--postgres")
            postgres = true;
        else if (a == "--cpu")
            cpu = std::atoi(next().c_str());
        else if (a == "--batches")
            batches = std::atoi(next().c_str());
        else if (a == "--clients")
            clients = std::atoi(next().c_str());
        else if (a == "--frame-seconds")
            frameSeconds = std::atof(next().c_str());
        else if (a == "--dashboard-events")
            dashboardEvents = std::atoll(next().c_str());
        else {
            std::fprintf(stderr, "collector_ingest: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    if (exe.empty()) {
        std::fprintf(stderr, "usage: collector_ingest --collector EXE [--postgres] ...\n");
        return 2;
    }
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/rd-collector-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const std::string dir = tmpl;
    // Declared out here so that the cluster lives until the collector has exited; it is reset only
    // after waitpid.
    std::unique_ptr<collector_test::PgCluster> cluster;
    std::string dbUrl;
    if (postgres) {
        cluster = std::make_unique<collector_test::PgCluster>();
        dbUrl = cluster->NewDatabase();
    }
    const int port = collector_test::FreeLoopbackPort();
    const std::string token = "bench-token-0123456789";
    // The device limits are set far above what the run sends, because a 429 would end Send. The
    // dashboard token is the one that the page requests present later.
    std::vector<std::string> args = {exe,
                                     "--port",
                                     std::to_string(port),
                                     "--data",
                                     dir,
                                     "--device-rate",
                                     "1000000",
                                     "--device-burst",
                                     "1000000",
                                     "--dashboard-token",
                                     token};
    if (postgres) {
        args.push_back("--db");
        args.push_back(dbUrl);
    }
    // The child pins itself before execv. The CPU mask survives the exec and is inherited by the
    // threads the collector then starts, so the whole process stays on that core.
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
        // execv wants a null-terminated array of mutable pointers. They point into args, which
        // stays alive until the process image is replaced.
        std::vector<char*> argv2;
        for (std::string& a : args) argv2.push_back(a.data());
        argv2.push_back(nullptr);
        // Keeps the collector's standard output from mixing with the printed figures; its error
        // output still shows.
        freopen("/dev/null", "w", stdout);
        execv(exe.c_str(), argv2.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    // The clients stay off the collector's core.
    cpu_set_t others;
    CPU_ZERO(&others);
    for (int c = 0; c < int(std::thread::hardware_concurrency()); ++c)
        if (c != cpu) CPU_SET(c, &others);
    // Applies to this thread, and the client threads started later inherit it, so it must come
    // before the first Send.
    sched_setaffinity(0, sizeof others, &others);
    httplib::Client probe("127.0.0.1", port);
    // Waits until the collector answers, for up to 500 tries with 10 ms between them, about 5 s of
    // sleeping. Without the wait the first batches could arrive before it listens, and Send would
    // end the program.
    for (int i = 0; i < 500 && !probe.Get("/health"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    double seconds = 0;
    // The three calls of Send use device numbers from 1000000000, 0 and 2000000000, so no phase
    // repeats the device and sequence pairs of another.
    Send(port, clients, 200, 100, 1000000000, seconds);  // warm-up
    std::vector<double> times = Send(port, clients, batches, 100, 0, seconds);
    // The rate counts events, not requests: 4000 batches in 8 s are 400,000 events, or 50,000
    // events/s.
    std::printf(
        "ingest (%s, collector on cpu %d, %d clients): %d batches of 100 in %.2f s = "
        "%.0f events/s; request ms p50 %.2f p99 %.2f max %.2f\n",
        postgres ? "postgresql" : "sqlite", cpu, clients, batches, seconds,
        batches * 100.0 / seconds, Percentile(times, 0.5), Percentile(times, 0.99),
        Percentile(times, 1.0));
    std::fflush(stdout);

    if (frameSeconds > 0) {
        rd::AnalyticsFileDesc desc{dir + "/analytics.sqlite3"};
        desc.sendSeconds = 0.25f;  // sends far more often than the game's 5 s
        rd::AnalyticsFile file(desc);
        // RD_FRAME_NO_SEND=1: the same loop with nothing sent, to tell the machine's own
        // hiccups (a busy shared machine preempts threads) from what sending adds.
        const bool send = !std::getenv("RD_FRAME_NO_SEND");
        file.SetUpload({send ? "http://127.0.0.1:" + std::to_string(port) : "", true});
        std::vector<double> frames;
        int64_t seq = 0;
        const auto start = Clock::now();
        auto frameAt = start;
        // Runs for a span of wall time, not a number of frames, so the frame count is printed with
        // the results.
        while (std::chrono::duration<double>(Clock::now() - start).count() < frameSeconds) {
            auto s = Clock::now();
            for (int i = 0; i < 20; ++i) {
                rd::AnalyticsEvent e;
                e.kind = "design";
                e.subject = "bench:frame";
                e.userId = "frame-bench";
                e.runId = "r1";
                // Numbers start at 1 and rise across all frames, so each event of the run has its
                // own.
                e.sequence = ++seq;
                e.unixTime = double(std::time(nullptr));
                file.Append(e);
            }
            file.Poll();
            // Taken before the sleep, so it covers creating the 20 events, Append and Poll, but
            // not the idle rest of the frame.
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
            // The next deadline is counted from the previous one, not from now, so small delays do
            // not add up. After a long frame the deadline may already have passed; sleep_until
            // then returns at once and the loop catches up.
            frameAt += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frameAt);
        }
        // Waits for the remaining events only when sending is on; otherwise sent is true and the
        // note about unsent events is left out.
        bool sent = !send || file.WaitSent(30);
        size_t over =
            size_t(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 0.1; }));
        auto stats = file.sendStats();
        std::printf(
            "frame (%s): %zu frames of 20 events: analytics ms per frame p50 %.4f p99 %.4f "
            "max %.4f, %zu over 0.1 ms; %zu batches, %zu events sent%s\n",
            send ? "sending to the collector" : "nothing sent", frames.size(),
            Percentile(frames, 0.5), Percentile(frames, 0.99), Percentile(frames, 1.0), over,
            stats.batchesSent, stats.eventsSent, sent ? "" : " (not all sent in time)");
        std::fflush(stdout);
    }

    if (dashboardEvents > 0) {
        // Counts what the ingest phase stored: 100 events per measured batch plus the 200 warm-up
        // batches of 100. With 4000 batches that is 420,000, so a target of 10,000,000 leaves
        // 9,580 batches of 1,000 to send.
        long long have = batches * 100LL + 20000;
        long long fill = std::max(0LL, dashboardEvents - have);
        double fillSeconds = 0;
        Send(port, 8, int(fill / 1000), 1000, 2000000000, fillSeconds);
        std::vector<double> pages;
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        size_t bytes = 0;
        for (int i = 0; i < 20; ++i) {
            // The time covers the whole request, including receiving the page body.
            auto s = Clock::now();
            auto r = client.Get("/?token=" + token);
            pages.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
            if (!r || r->status != 200) return 1;
            bytes = r->body.size();
        }
        std::printf(
            "dashboard (%s) over %lld events (filled in %.0f s): GET / ms median %.1f "
            "max %.1f, %zu bytes\n",
            postgres ? "postgresql" : "sqlite", have + fill, fillSeconds, Percentile(pages, 0.5),
            Percentile(pages, 1.0), bytes);
    }
    kill(pid, SIGTERM);
    // Waits for the collector to exit before its database cluster and data folder are removed, so
    // neither disappears while it is still using them.
    waitpid(pid, nullptr, 0);
    cluster.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
