#pragma once
// The collector's HTTP side (cpp-httplib): `POST /v1/events` takes a device's batch and answers
// only after it is committed; `GET /` is the dashboard behind its token; `GET /health` says "ok".
//
// Answers to a batch: 200 {"accepted": N, "added": M}; 400 with one line naming what is wrong
// (nothing stored); 413 over 1 MiB or 1,000 events; 429 with Retry-After (seconds) when a device
// sends more than `deviceRate` batches a second beyond a burst of `deviceBurst`; 503 with
// Retry-After when the database cannot take it (the device keeps its events).
//
// Nothing about the sender is stored: not its address, not its headers.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "collector/event_store.h"

namespace httplib {
class Server;
}

namespace collector {

struct ServerDesc {
    std::string host = "127.0.0.1";
    int port = 8787;          // 0: any free port (see port())
    double deviceRate = 20;   // batches a second per device, sustained
    double deviceBurst = 40;  // batches a device may send at once
    // Files served under `/` besides the dashboard (the page's build, same origin); empty: none.
    std::string pageDir;
};

// Keeps a bucket of batches per device; forgets full buckets when it holds too many.
class DeviceRateLimit {
public:
    DeviceRateLimit(double rate, double burst) : rate_(rate), burst_(burst) {}
    // 0: let it through; otherwise the seconds after which the device may send again.
    int Take(const std::string& device, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};

// "sha256 hex" of a token, as it is kept in the database.
std::string TokenHash(const std::string& token);
// 32 random bytes as 64 hex digits.
std::string NewToken();

class CollectorServer {
public:
    // `tokenHash`: the dashboard token's TokenHash.
    CollectorServer(EventStore& store, std::string tokenHash, ServerDesc desc);
    ~CollectorServer();

    // Binds (throws std::runtime_error naming the address when it cannot) and serves on a
    // thread of its own until Stop().
    void Start();
    // Binds and serves on the calling thread until Stop() from elsewhere.
    bool Listen();
    void Stop();
    int port() const { return port_; }

private:
    void Routes();
    bool Bind();

    EventStore& store_;
    std::string tokenHash_;
    ServerDesc desc_;
    DeviceRateLimit limit_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace collector
