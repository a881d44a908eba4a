/*
 * Turns asset paths into cached, shared assets, read either at once or through a request polled
 * across frames. A path first passes a syntax check, then is resolved to a real file under the
 * root, and the result becomes a job that one routine reads and, for JSON, parses. That routine
 * runs on the caller's stack for a direct load, and on the worker thread or inside a poll for an
 * asynchronous one. The cache is touched only by the calling side, never by the worker, so it has
 * no lock. Failures travel as a non-empty error string in the job.
 */
#include "engine/data/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/template.h"

// Browsers without threads read on the polling frame; their files live in memory anyway.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define RD_ASSETS_NO_THREADS 1
#endif

namespace rd {

namespace fs = std::filesystem;

// A file read off the main thread. The worker fills it, then sets `done` (release).
struct AssetJob {
    // `path` is the path as asked and serves as the cache key; `file` is the name found relative
    // to the root, with any added extension, and is used in messages.
    std::string path, file;
    std::string full;         // the file after links were followed, when the root check passed
    std::string root;         // the root, canonical
    bool readOnPoll = false;  // read inline by the first poll on a later frame
    // The release store pairs with the acquire load in isDone: once the poll sees true, it also
    // sees the bytes, parse and error written before it. Until then the polling side must leave
    // those fields alone.
    std::atomic<bool> done{false};
    std::vector<uint8_t> bytes;
    bool isJson = false;
    JsonParse parse;
    // Empty means success. After a failure `bytes` may hold part of the file, so check this first.
    std::string error;
};

namespace {

bool IsJsonFile(const std::string& file) {
    // The size test keeps `size() - 5` from wrapping on short names. The match is case-sensitive,
    // so "a.JSON" is loaded as raw bytes.
    return file.size() >= 5 && file.compare(file.size() - 5, 5, ".json") == 0;
}

// True when `inner` (canonical) lies inside `root` (canonical).
bool Inside(const fs::path& root, const fs::path& inner) {
    auto r = root.begin(), i = inner.begin();
    // Compares whole path components rather than characters: with root /data/assets,
    // /data/assets2/x differs at the third name and is outside, though its text starts the same
    // way.
    for (; r != root.end(); ++r, ++i)
        if (i == inner.end() || *r != *i) return false;
    // The root itself does not count as inside; at least one more name must follow.
    return i != inner.end();
}

// The file an open descriptor really is, where the system can tell ("" where it cannot).
std::string OpenedPath(int fd) {
#ifdef __linux__
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target);
    // readlink adds no terminator, so the length comes from `n`. A result that fills the buffer
    // may be cut short and is treated as unknown.
    if (n > 0 && static_cast<size_t>(n) < sizeof target) return std::string(target, n);
#else
    (void)fd;
#endif
    return {};
}

// The root was checked when the load was asked for; a link swapped in since (for the file or a
// folder on its way) would lead elsewhere, so the file that was opened is checked again.
void RunJob(AssetJob& job) {
    int fd = open(job.full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        job.error =
            "asset '" + job.path + "': cannot read " + job.file + ": " + std::strerror(errno);
        return;
    }
    // Closes the descriptor on each return path below, including the early error returns.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    const std::string opened = OpenedPath(fd);
    if (!opened.empty() && !Inside(job.root, opened)) {
        job.error = "asset path '" + job.path + "' refused: it leads outside the assets root";
        return;
    }
    // Asks about the open descriptor, not the path, so the answer concerns the very file that is
    // about to be read.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        job.error = "asset '" + job.path + "': " + job.file + " is not a file";
        return;
    }
    job.bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it got any data; trying again loses nothing.
            if (errno == EINTR) continue;
            job.error =
                "asset '" + job.path + "': read error in " + job.file + ": " + std::strerror(errno);
            return;
        }
        job.bytes.insert(job.bytes.end(), buffer, buffer + n);
    }
    if (!job.isJson) return;
    // The view points into `job.bytes`, which must stay unchanged while the parser runs.
    std::string_view text(reinterpret_cast<const char*>(job.bytes.data()), job.bytes.size());
    job.parse = Json::Parse(text);
    if (!job.parse.ok()) job.error = job.parse.error.Describe(job.file);
}

#ifndef RD_ASSETS_NO_THREADS
// One background thread that runs jobs in the order they were posted. The queue shares ownership
// of each job, so a request dropped before its read is finished leaves the worker with a valid
// job.
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // Joining waits for the jobs still queued, since the loop leaves only once the queue is
        // empty. The thread may never have been started, hence the test.
        if (thread_.joinable()) thread_.join();
    }
    void Post(std::shared_ptr<AssetJob> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(job));
            // The thread starts with the first job, so a program that never posts one never
            // creates it. Starting it under the lock is fine: the loop just waits for the mutex
            // until this block ends.
            if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        }
        wake_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::shared_ptr<AssetJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // The wait ended with nothing queued, so stop was asked for. With jobs left it
                // carries on even after stop.
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, so Post does not wait for a file to be read.
            RunJob(*job);
            job->done.store(true, std::memory_order_release);
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<AssetJob>> queue_;
    std::thread thread_;
    bool stop_ = false;
};
#endif

struct State {
    std::string root = "assets";
    Assets::AsyncReads asyncReads = Assets::AsyncReads::Worker;
    std::map<std::string, std::shared_ptr<const Asset>, std::less<>> cache;
#ifndef RD_ASSETS_NO_THREADS
    Worker worker;  // declared last: joined before the cache goes
#endif
};

// Built on first use, so the order in which other static objects are constructed does not matter.
State& state() {
    static State s;
    return s;
}

bool CheckSyntax(std::string_view path, std::string& error) {
    auto refuse = [&](const char* why) {
        error = "asset path '" + std::string(path) + "' refused: " + why;
        return false;
    };
    if (path.empty()) return refuse("empty");
    if (path.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
    if (path.find('\\') != std::string_view::npos) return refuse("use '/' between names");
    if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) return refuse("it is absolute");
    size_t start = 0;
    // `<=` lets the loop see the empty name after a trailing slash: for "a/" the second pass has
    // start 2, equal to the size, and refuses the empty segment. "a" ends with start 2 past size
    // 1.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view seg = path.substr(start, slash - start);
        if (seg == "..") return refuse("it leaves the assets root");
        if (seg.empty() || seg == ".") return refuse("empty or '.' name in it");
        start = slash + 1;
    }
    return true;
}

}  // namespace

// The one friend of Asset and AssetRequest, so code here that fills their private fields goes
// through it.
struct AssetFactory {
    static std::shared_ptr<const Asset> Make(const AssetJob& job) {
        auto a = std::make_shared<Asset>();
        a->path_ = job.path;
        a->file_ = job.file;
        a->kind_ = job.isJson ? Asset::Kind::Json : Asset::Kind::Bytes;
        a->bytes_ = job.bytes;
        if (job.isJson) a->json_ = job.parse.value;
        return a;
    }
    static std::shared_ptr<AssetRequest> Request(std::string path) {
        auto r = std::make_shared<AssetRequest>();
        r->path_ = std::move(path);
        r->frame_ = Time::frame;
        return r;
    }
    static void Finish(AssetRequest& r) {
        r.done_ = true;
        std::shared_ptr<AssetJob> job = std::move(r.job_);
        // Covers refused and missing paths too: Serve has already set their asset or error, and
        // only `done_` was left to change.
        if (!job) return;  // served from the cache
        if (!job->error.empty()) {
            r.error_ = job->error;
            Log::Error(r.error_);
            return;
        }
        auto& cache = state().cache;
        auto it = cache.find(job->path);
        // Another load of the same path may have finished first. Its asset is kept and this job's
        // data dropped, so both callers share one object.
        if (it == cache.end()) it = cache.emplace(job->path, Make(*job)).first;
        r.asset_ = it->second;
    }
    static void Start(AssetRequest& r, std::shared_ptr<AssetJob> job) {
        r.job_ = job;
#ifdef RD_ASSETS_NO_THREADS
        job->readOnPoll = true;
#else
        // The mode is fixed per job here, before the worker can see it; changing the setting later
        // affects only new loads.
        job->readOnPoll = state().asyncReads == Assets::AsyncReads::OnNextFrame;
        if (!job->readOnPoll) state().worker.Post(std::move(job));
#endif
    }
    static void Serve(AssetRequest& r, std::shared_ptr<const Asset> a, std::string error) {
        r.asset_ = std::move(a);
        r.error_ = std::move(error);
    }
};

const Template* Asset::AsTemplate() const {
    if (templateTried_) return template_.get();
    // Set before any attempt, so a failure is remembered as well and later calls return nullptr
    // without parsing or logging again.
    templateTried_ = true;
    if (kind_ != Kind::Json) {
        Log::Error("asset '" + path_ + "' (" + file_ + ") is not a JSON document");
        return nullptr;
    }
    TemplateParse p = Template::Parse(json_, file_);
    for (const std::string& w : p.warnings) Log::Warning(w);
    if (!p.ok()) Log::Error(p.error);
    template_ = std::move(p.value);
    // The asset owns the template, so a caller must hold the asset for as long as it uses this
    // pointer.
    return template_.get();
}

bool AssetRequest::isDone() {
    if (done_) return true;
    // A request made on frame 10 answers false for all of frame 10, even when its asset was cached
    // or the worker is already through; frame 11 is the first that can finish it.
    if (Time::frame <= frame_) return false;
    if (job_) {
        if (job_->readOnPoll) {
            RunJob(*job_);
            job_->done.store(true);
        }
        if (!job_->done.load(std::memory_order_acquire)) return false;
    }
    AssetFactory::Finish(*this);
    return true;
}

namespace Assets {

void SetRoot(std::string dir) {
    std::error_code ec;
    // Only a warning: the folder is stored anyway, and each resolve fails with an error while it
    // cannot be opened.
    if (!fs::is_directory(dir, ec)) Log::Warning("assets root '" + dir + "' is not a folder");
    state().root = std::move(dir);
}
const std::string& Root() {
    return state().root;
}

void SetAsyncReads(AsyncReads mode) {
    state().asyncReads = mode;
}
namespace {

// Resolve, also giving the file after links (`real`) and the canonical root.
bool ResolveFull(std::string_view path, std::string& file, fs::path& real, fs::path& rootOut,
                 std::string& error, bool* missing) {
    if (missing) *missing = false;
    if (!CheckSyntax(path, error)) return false;
    std::error_code ec;
    // Worked out anew on each call, so a relative root follows the current working directory.
    fs::path root = fs::canonical(state().root, ec);
    if (ec) {
        error = "assets root '" + state().root + "' cannot be opened: " + ec.message();
        return false;
    }
    // The order decides which file wins: the exact name comes first, so "Sword" beats "Sword.json"
    // when both exist. A folder called "Sword" is skipped, as only regular files match.
    static const char* kTried[] = {"", ".json", ".wav", ".png", ".ogg"};
    for (const char* ext : kTried) {
        std::string candidate = std::string(path) + ext;
        fs::path full = root / candidate;
        if (!fs::is_regular_file(full, ec)) continue;
        real = fs::canonical(full, ec);
        // A match that leads outside ends the search with a refusal; the remaining extensions are
        // not tried.
        if (ec || !Inside(root, real)) {
            error =
                "asset path '" + std::string(path) + "' refused: it leads outside the assets root";
            return false;
        }
        file = std::move(candidate);
        rootOut = std::move(root);
        return true;
    }
    // Set only when every candidate was absent, which is how callers tell a missing file from a
    // refused path or a bad root.
    if (missing) *missing = true;
    error = "asset '" + std::string(path) + "' not found under '" + state().root + "'";
    return false;
}

}  // namespace

bool Resolve(std::string_view path, std::string& file, std::string& error, bool* missing) {
    fs::path real, root;
    return ResolveFull(path, file, real, root, error, missing);
}

namespace {
std::shared_ptr<AssetJob> MakeJob(std::string_view path, std::string& error, bool& missing) {
    std::string file;
    fs::path real, root;
    if (!ResolveFull(path, file, real, root, error, &missing)) return nullptr;
    auto job = std::make_shared<AssetJob>();
    job->path = std::string(path);
    job->full = real.string();
    job->root = root.string();
    job->isJson = IsJsonFile(file);
    job->file = std::move(file);
    return job;
}

// A missing file is only a warning, while a refusal or failed read is logged as an error.
void Report(const std::string& error, bool missing) {
    if (missing)
        Log::Warning(error);
    else
        Log::Error(error);
}
}  // namespace

std::shared_ptr<const Asset> Load(std::string_view path, std::string* errorOut) {
    auto& cache = state().cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string error;
    bool missing = false;
    std::shared_ptr<AssetJob> job = MakeJob(path, error, missing);
    if (job) {
        RunJob(*job);
        // Empty on success. When no job was made, `error` already holds the reason from resolving,
        // so the single test below covers both cases.
        error = job->error;
    }
    if (!error.empty()) {
        Report(error, missing);
        if (errorOut) *errorOut = error;
        return nullptr;
    }
    // Only successes are cached, so a failed path is looked up and read again on the next call.
    return cache.emplace(job->path, AssetFactory::Make(*job)).first->second;
}

std::shared_ptr<AssetRequest> LoadAsync(std::string_view path) {
    auto request = AssetFactory::Request(std::string(path));
    auto& cache = state().cache;
    if (auto it = cache.find(path); it != cache.end()) {
        AssetFactory::Serve(*request, it->second, "");
        return request;
    }
    std::string error;
    bool missing = false;
    std::shared_ptr<AssetJob> job = MakeJob(path, error, missing);
    if (!job) {
        // Refused or missing: reported now, done on the next frame like any other request.
        Report(error, missing);
        AssetFactory::Serve(*request, nullptr, error);
        return request;
    }
    AssetFactory::Start(*request, std::move(job));
    return request;
}

int UnloadUnused() {
    auto& cache = state().cache;
    int n = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means the cache holds the last reference. A finished request still alive
        // keeps its asset loaded, because it holds one too.
        if (it->second.use_count() == 1) {
            // erase returns the next valid iterator; advancing the erased one would be undefined.
            it = cache.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

size_t LoadedCount() {
    return state().cache.size();
}

}  // namespace Assets
}  // namespace rd
