/*
 * Takes batches of analytics events over HTTP, stores them, and shows a dashboard to whoever holds
 * the access token. A posted batch is parsed, charged to its device's rate limit and then handed
 * to the event store; each stage can end the request with its own status. The constructor
 * registers all routes, after which either Start serves on a background thread or Listen serves on
 * the caller's. The HTTP library runs handlers on several threads, so the rate limiter guards its
 * buckets with a mutex. Only a hash of the dashboard token is kept here, and presented tokens are
 * hashed before comparison.
 */
#include "collector/collector_server.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "collector/dashboard.h"
#include "engine/data/json.h"

namespace collector {

// A token bucket per device. Returns 0 and spends one token when the request may pass, otherwise
// the whole seconds to wait. A refused call spends nothing, so retrying early does not lengthen
// the wait.
int DeviceRateLimit::Take(const std::string& device, std::chrono::steady_clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bounds the memory used by devices that have gone quiet. A bucket idle long enough to be full
    // again equals a new one, so dropping it changes no answer: at 2 tokens a second and a burst
    // of 20, that is after 10 s.
    if (buckets_.size() > 100000) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double idle = std::chrono::duration<double>(now - it->second.at).count();
            it = idle * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    // try_emplace leaves an existing bucket as it is; a device not seen before starts with the
    // full burst.
    auto [it, fresh] = buckets_.try_emplace(device, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double elapsed = std::chrono::duration<double>(now - b.at).count();
        // Refills for the time since the last call, capped at the burst so that a long pause
        // cannot save up more.
        b.tokens = std::min(burst_, b.tokens + elapsed * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // Rounds up so that a token is ready when the wait ends: with 0.25 tokens at 0.5 a second,
    // 0.75 / 0.5 = 1.5 becomes 2. It is at least 1, because 0 means allowed.
    return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
}

// Returns the SHA-256 digest as 64 lowercase hex digits. The expected hash is compared as text, so
// it must use the same lowercase form.
std::string TokenHash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Gives 32 random bytes as 64 hex digits, which can go into a URL or a header without escaping.
std::string NewToken() {
    std::random_device device;  // the kernel's random source
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        unsigned v = device() & 0xff;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

namespace {

// CRYPTO_memcmp takes the same time wherever the first difference lies. The sizes are compared
// first because it reads a.size() bytes from both strings.
bool SameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Reason(const std::string& line) {
    return line + "\n";
}

void Answer(httplib::Response& res, int status, const std::string& line) {
    res.status = status;
    res.set_content(Reason(line), "text/plain; charset=utf-8");
}

double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// limit_ reads desc_ because the parameter has already been moved from. Members are initialised in
// the order the class declares them, so desc_ must stay declared before limit_.
CollectorServer::CollectorServer(EventStore& store, std::string tokenHash, ServerDesc desc)
    : store_(store),
      tokenHash_(std::move(tokenHash)),
      desc_(std::move(desc)),
      limit_(desc_.deviceRate, desc_.deviceBurst),
      http_(std::make_unique<httplib::Server>()) {
    Routes();
}

// Stop joins the thread; destroying a std::thread that is still joinable would terminate the
// program.
CollectorServer::~CollectorServer() {
    Stop();
}

void CollectorServer::Routes() {
    httplib::Server& s = *http_;
    // One byte over the limit is enough to answer 413 without reading the rest.
    s.set_payload_max_length(kMaxBatchBytes);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);
    s.set_keep_alive_max_count(1000);
    // Without it a response waits on the client's delayed acknowledgement (~40 ms).
    s.set_tcp_nodelay(true);

    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Keeps the text a route has already written, such as the wait time of a 429, and fills in
        // only errors raised without a body.
        if (!res.body.empty()) return;
        if (res.status == 413)
            Answer(res, 413, "the batch is larger than 1 MiB");
        else if (res.status == 404)
            Answer(res, 404, "no such page");
        else
            Answer(res, res.status, "request refused");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                               std::exception_ptr) { Answer(res, 500, "internal error"); });

    // The page may live on another origin (`?collector=URL`): the endpoint is open, as
    // analytics endpoints are; no credentials cross.
    auto cors = [](httplib::Response& res) {
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    };
    // Browsers send this preflight before posting JSON from another origin; the max age lets them
    // reuse the answer for up to a day.
    s.Options("/v1/events", [cors](const httplib::Request&, httplib::Response& res) {
        cors(res);
        res.status = 204;
    });
    s.Post("/v1/events", [this, cors](const httplib::Request& req, httplib::Response& res) {
        cors(res);
        BatchParse batch = ParseBatch(req.body, Now());
        if (!batch.ok()) return Answer(res, batch.tooLarge ? 413 : 400, batch.error);
        // One token pays for the whole batch, whatever its size, and the first event's device is
        // charged. This relies on a batch that parsed well holding at least one event. The steady
        // clock keeps changes of the system time out of the refill.
        if (int wait = limit_.Take(batch.events.front().device, std::chrono::steady_clock::now())) {
            res.set_header("Retry-After", std::to_string(wait));
            return Answer(res, 429,
                          "this device sends too fast; retry after " + std::to_string(wait) + " s");
        }
        try {
            StoreResult r = store_.Store(batch.events);
            res.status = 200;
            res.set_content("{\"accepted\":" + std::to_string(r.accepted) +
                                ",\"added\":" + std::to_string(r.added) + "}\n",
                            "application/json");
        } catch (const SqlError& e) {
            // Only an unavailable database is answered with a time to retry; other database errors
            // get a 500 without one.
            if (!e.unavailable) return Answer(res, 500, "the database refused the batch");
            res.set_header("Retry-After", "5");
            Answer(res, 503, "the database is unavailable; nothing of the batch was stored");
        }
    });

    s.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
    });

    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        std::string token = req.get_param_value("token");
        std::string auth = req.get_header_value("Authorization");
        // The query parameter wins over the header; 7 is the length of "Bearer " with its space.
        if (token.empty() && auth.starts_with("Bearer ")) token = auth.substr(7);
        res.set_header("Cache-Control", "no-store");
        // The token may be part of the page's URL, so the browser is told not to pass that URL on
        // as a referrer.
        res.set_header("Referrer-Policy", "no-referrer");
        if (token.empty() || !SameHash(TokenHash(token), tokenHash_)) {
            res.status = 401;
            res.set_content(DashboardRefusal(!token.empty()), "text/html; charset=utf-8");
            return;
        }
        try {
            DashboardData data = store_.Dashboard();
            res.set_content(RenderDashboard(data, store_.engine(), Now()),
                            "text/html; charset=utf-8");
        } catch (const SqlError&) {
            res.set_header("Retry-After", "5");
            Answer(res, 503, "the database is unavailable");
        }
    });

    if (!desc_.pageDir.empty()) {
        if (!s.set_mount_point("/play", desc_.pageDir))
            throw std::runtime_error("--page: cannot serve the folder '" + desc_.pageDir + "'");
        // Tells the page, without a request of its own, that its origin takes its events.
        s.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
            // Set without HttpOnly, so scripts on the page can read it.
            res.set_header("Set-Cookie",
                           "riderduel_collector=same-origin; Path=/play; SameSite=Strict");
            res.set_header("Cache-Control", "no-cache");
        });
    }
}

bool CollectorServer::Bind() {
    if (desc_.port == 0) {
        // Port 0 lets the system choose; port_ then holds the real number, or a value not above 0
        // on failure.
        port_ = http_->bind_to_any_port(desc_.host);
        return port_ > 0;
    }
    port_ = desc_.port;
    return http_->bind_to_port(desc_.host, desc_.port);
}

// Binds on the caller's thread, so a port in use throws here and not inside the background thread.
// It returns once the server is running, so a client may connect straight away.
void CollectorServer::Start() {
    if (!Bind())
        throw std::runtime_error("cannot listen on " + desc_.host + ":" +
                                 std::to_string(desc_.port));
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Serves on the calling thread and returns only when the server has stopped.
bool CollectorServer::Listen() {
    if (!Bind())
        throw std::runtime_error("cannot listen on " + desc_.host + ":" +
                                 std::to_string(desc_.port));
    return http_->listen_after_bind();
}

// The server must be stopped before the join, since the thread ends only when listen_after_bind
// returns. A second call finds no joinable thread, so the destructor may follow an explicit Stop.
void CollectorServer::Stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace collector
