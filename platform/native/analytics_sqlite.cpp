/*
 * Takes events from memory into a SQLite file on one writer thread and, when a collector address
 * is set, posts them from that file over HTTP. Append and SetUpload change state under mutex_ and
 * wake Run, which drains the queue through Write and then sends through SendWaiting and SendOnce.
 * Only the writer uses db_, and it lets go of mutex_ before disk or network work. What it has to
 * report waits in flags and sendWarning_ until Poll logs it. Flush and WaitSent sleep on idle_,
 * which Run signals at the end of a round.
 */
#include "platform/native/analytics_sqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <regex>

#include "engine/core/log.h"
#include "engine/services/analytics_batch.h"
#include "platform/native/data_dir.h"

namespace rd {
namespace {

// IF NOT EXISTS leaves an older file's table as it is, so a new column needs a step in Migrate as
// well. The default for upload lets Write leave that column out: a new row starts as waiting.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY, time TEXT NOT NULL, user_id TEXT, kind TEXT NOT NULL,"
    " action TEXT, subject TEXT, detail TEXT, amount REAL, duration_ms INTEGER, seq INTEGER,"
    " run TEXT, upload INTEGER NOT NULL DEFAULT 0);";
// A file of version 1 gains the run id and the upload mark; its events stay as they were.
constexpr const char* kFromVersion1 =
    "ALTER TABLE events ADD COLUMN run TEXT;"
    "ALTER TABLE events ADD COLUMN upload INTEGER NOT NULL DEFAULT 0;";

// The steady clock keeps send and retry times right when the system clock is set back or forward.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "http(s)://host[:port]" and a path prefix (without the trailing slash).
bool SplitUrl(const std::string& url, std::string& origin, std::string& prefix) {
    static const std::regex form(
        R"(^(https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?|https?://\[[0-9a-fA-F:]+\](:[0-9]{1,5})?)(/[^\s]*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, form)) return false;
    origin = m[1].str();
    prefix = m[4].str();
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return true;
}

// Keeps a collector's answer to one log line of at most 200 bytes; a body without a newline is
// taken from its start.
std::string FirstLine(const std::string& body) {
    std::string line = body.substr(0, body.find('\n'));
    return line.substr(0, 200);
}

// UTC, with the fraction cut down to milliseconds: 1.5 becomes "1970-01-01T00:00:01.500Z".
// SendOnce has SQLite parse this text back into seconds, so the format must stay one that
// julianday reads.
std::string IsoTime(double unixSeconds) {
    auto whole = static_cast<std::time_t>(unixSeconds);
    int millis = static_cast<int>((unixSeconds - static_cast<double>(whole)) * 1000);
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

// Runs after kSchema. A new file reports version 0 and already has every column, so it is only
// stamped 2; a version 1 file gets its missing columns first. The caller frees message.
int Migrate(sqlite3* db, char*& message) {
    sqlite3_stmt* st = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (version == 2) return SQLITE_OK;
    int rc = SQLITE_OK;
    if (version == 1) rc = sqlite3_exec(db, kFromVersion1, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, &message);
    return rc;
}

std::chrono::milliseconds Millis(float seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace

// The thread starts in the body, when all members are built, because Run uses them at once.
AnalyticsFile::AnalyticsFile(AnalyticsFileDesc desc) : desc_(std::move(desc)) {
    writer_ = std::thread([this] { Run(); });
}

// The join comes before Poll, so warnings from the writer's last round are still logged. With the
// thread gone, queue_ can be read without the lock.
AnalyticsFile::~AnalyticsFile() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    Poll();
    if (!queue_.empty())
        Log::Error(Str("analytics: ", queue_.size(), " events could not be written to ", desc_.path,
                       " and are lost"));
}

void AnalyticsFile::Append(const AnalyticsEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    // With sharing off the event is dropped here and not counted in dropped_.
    if (!upload_.share) return;
    queue_.push_back(event);
    // A full queue gives up its oldest event for the new one, so memory stays bounded while the
    // file cannot be written.
    if (queue_.size() > desc_.maxQueued) {
        queue_.pop_front();
        ++dropped_;
    }
    if (queue_.size() >= desc_.batchSize) wake_.notify_one();
}

void AnalyticsFile::SetUpload(const AnalyticsUpload& upload) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        upload_ = upload;
        // The waiting queue can be emptied here, but the rows in the file are left to the writer
        // through purge_, since db_ belongs to that thread.
        if (!upload.share) {
            purge_ = true;
            queue_.clear();
        }
        // Makes the writer act on the new settings now and not after its flush period.
        flushNow_ = true;
    }
    wake_.notify_one();
}

AnalyticsSendStats AnalyticsFile::sendStats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

long long AnalyticsFile::outbox() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outbox_;
}

bool AnalyticsFile::WaitSent(float seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    flushNow_ = true;
    wake_.notify_one();
    // outbox_ starts at -1, so an outbox not yet counted does not pass for an empty one.
    return idle_.wait_for(lock, Millis(seconds),
                          [&] { return queue_.empty() && writing_ == 0 && outbox_ == 0; });
}

// Logs for the writer, which leaves its messages in shared fields. warned_ holds a failing spell
// to one warning; a failure that came and went between two calls is not mentioned at all.
void AnalyticsFile::Poll() {
    std::string warning, info;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!sendWarning_.empty()) {
            Log::Warning(sendWarning_);
            sendWarning_.clear();
        }
        if (failing_ && !warned_) {
            warned_ = true;
            warning = Str("analytics: cannot write ", desc_.path, " (", failure_,
                          "); events are kept in memory (up to ", desc_.maxQueued,
                          ") and written when it can");
        }
        if (recovered_) {
            recovered_ = false;
            if (warned_) info = Str("analytics: writing to ", desc_.path, " again");
            warned_ = false;
        }
        if (dropped_ > 0)
            Log::WarningOnce(Str("analytics: more than ", desc_.maxQueued,
                                 " events waited; the oldest are dropped"));
    }
    if (!warning.empty()) Log::Warning(warning);
    if (!info.empty()) Log::Info(info);
}

bool AnalyticsFile::Flush(float seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    flushNow_ = true;
    wake_.notify_one();
    // An empty queue is not enough: the writer may have swapped the events out and still be
    // committing them, which writing_ shows. The wait a failed write starts is not cut short by
    // flushNow_.
    return idle_.wait_for(lock, Millis(seconds), [&] { return queue_.empty() && writing_ == 0; });
}

size_t AnalyticsFile::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + writing_;
}

size_t AnalyticsFile::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void AnalyticsFile::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Wakes at the latest after flushSeconds, so a few events below batchSize are still
        // written and a due send is still noticed.
        wake_.wait_for(lock, Millis(desc_.flushSeconds), [&] {
            return stop_ || flushNow_ || purge_ || queue_.size() >= desc_.batchSize;
        });
        const bool now = flushNow_;
        // Cleared under the lock before the work starts, so a request made during this round gets
        // a round of its own.
        flushNow_ = false;
        // Goes before the batch: events queued after sharing was switched on again must not be
        // deleted with the old ones.
        if (purge_) {
            purge_ = false;
            lock.unlock();
            Purge();
            lock.lock();
        }
        if (!queue_.empty()) {
            std::deque<AnalyticsEvent> batch;
            // Swapping is quick and frees the lock for Append during the disk work. writing_ is
            // set under the same lock, so the events do not vanish from queued() in between.
            batch.swap(queue_);
            writing_ = batch.size();
            lock.unlock();
            std::string error;
            bool ok = (db_ || Open(error)) && Write(batch, error);
            if (!ok) Close();  // opened afresh on the next try
            lock.lock();
            writing_ = 0;
            if (!ok) {
                failing_ = true;
                failure_ = error;
                // Walking backwards restores the order: with a, b in the batch and c queued since,
                // b then a go to the front and give a, b, c. The trim below then drops from the
                // oldest end.
                for (auto it = batch.rbegin(); it != batch.rend(); ++it)
                    queue_.push_front(std::move(*it));
                while (queue_.size() > desc_.maxQueued) {
                    queue_.pop_front();
                    ++dropped_;
                }
                idle_.notify_all();
                if (stop_) break;  // the last try on closing
                // Only closing ends this wait early; new events and flush requests do not hurry a
                // file that just failed.
                wake_.wait_for(lock, Millis(desc_.retrySeconds), [&] { return stop_; });
                continue;
            }
            if (failing_) recovered_ = true;
            failing_ = false;
            writtenSinceSend_ += batch.size();
        }
        // Closing: one last try, so a short run's events need not wait for the next one.
        if (!upload_.collectorUrl.empty() && upload_.share) {
            // A copy, because SetUpload may change upload_ while the lock is released for the
            // network.
            AnalyticsUpload upload = upload_;
            const bool last = stop_;
            lock.unlock();
            std::string error;
            if (db_ || Open(error)) SendWaiting(upload, now || last);
            lock.lock();
        }
        idle_.notify_all();
        // Events that arrived during the last round keep the loop going once more before the
        // thread ends.
        if (stop_ && queue_.empty()) break;
    }
    lock.unlock();
    Close();
}

// Needs an open db_, which Run sees to. The outbox is trimmed and counted even when no send is
// due, so outbox() stays current.
void AnalyticsFile::SendWaiting(const AnalyticsUpload& upload, bool now) {
    TrimOutbox();
    const double t = SteadySeconds();
    // Checked before now, so neither a flush nor closing gets round the wait that Backoff set.
    if (t < nextSendAt_) return;
    // Without a hurry, a send starts after sendSeconds or once sendBatch events were written.
    // lastSendAt_ starts far in the past, so the first send is due at once.
    if (!now && t - lastSendAt_ < desc_.sendSeconds && writtenSinceSend_ < desc_.sendBatch) return;
    lastSendAt_ = t;
    writtenSinceSend_ = 0;
    // A long offline spell is sent off in one go, a bounded one.
    for (int i = 0; i < 200; ++i) {
        // With the defaults, 250 waiting events go as 100, 100 and 50, and the short batch ends
        // the loop. 200 rounds of 100 cover the default maxOutbox of 20000.
        bool more = false;
        if (!SendOnce(upload, more) || !more) break;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || purge_ || !upload_.share) break;
    }
}

// False ends the sending for now; true with more set asks for another round. Apart from a 413, an
// answered batch is either deleted, marked as refused or left for a later try.
bool AnalyticsFile::SendOnce(const AnalyticsUpload& upload, bool& more) {
    std::string origin, prefix;
    if (!SplitUrl(upload.collectorUrl, origin, prefix)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!badUrlWarned_)
            sendWarning_ = Str("analytics: the collector address '", upload.collectorUrl,
                               "' is not http(s)://host[:port]; nothing is sent");
        badUrlWarned_ = true;
        return false;
    }
    if (sendBatchNow_ == 0) sendBatchNow_ = desc_.sendBatch;
    const size_t n = sendBatchNow_;
    sqlite3_stmt* select = nullptr;
    // Oldest first by id, which mark below relies on. The time is stored as text, so the query
    // turns it back into seconds for unixTime.
    const char* sql =
        "SELECT id, user_id, run, seq, (julianday(time) - 2440587.5) * 86400.0, kind, action,"
        " subject, detail, amount, duration_ms FROM events WHERE upload = 0 ORDER BY id LIMIT ?";
    if (sqlite3_prepare_v2(db_, sql, -1, &select, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(select, 1, static_cast<sqlite3_int64>(n));
    std::vector<AnalyticsEvent> events;
    long long lastId = 0;
    auto text = [&](int col) {
        const unsigned char* p = sqlite3_column_text(select, col);
        return std::string(p ? reinterpret_cast<const char*>(p) : "");
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
        AnalyticsEvent e;
        lastId = sqlite3_column_int64(select, 0);
        e.userId = text(1);
        e.runId = text(2);
        e.sequence = sqlite3_column_int64(select, 3);
        if (e.runId.empty()) {
            // Written before events carried a run: each is its own, by its place in the file.
            e.runId = "file-" + std::to_string(lastId);
            e.sequence = 1;
        }
        e.unixTime = sqlite3_column_double(select, 4);
        e.kind = text(5);
        e.action = text(6);
        e.subject = text(7);
        e.detail = text(8);
        e.amount = sqlite3_column_double(select, 9);
        e.durationMs =
            sqlite3_column_type(select, 10) == SQLITE_NULL ? -1 : sqlite3_column_int64(select, 10);
        events.push_back(std::move(e));
    }
    sqlite3_finalize(select);
    if (events.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        outbox_ = 0;
        return true;
    }

    // One client is kept for the same origin so its connection can be reused. The timeouts limit
    // how long a silent collector holds up this thread, which also writes the file and is joined
    // on closing.
    if (!client_ || clientOrigin_ != origin) {
        client_ = std::make_unique<httplib::Client>(origin);
        client_->set_connection_timeout(1, 0);
        client_->set_read_timeout(5, 0);
        client_->set_write_timeout(5, 0);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        clientOrigin_ = origin;
    }
    httplib::Result r =
        client_->Post(prefix + "/v1/events", CollectorBatchJson(events), "application/json");
    // Hits just the rows that were read: they were the lowest waiting ids, and no row is added
    // meanwhile because inserts run on this same thread. Rows refused earlier have upload 2 and
    // are passed over.
    auto mark = [&](const char* change) {
        std::string q =
            std::string(change) + " WHERE upload = 0 AND id <= " + std::to_string(lastId);
        sqlite3_exec(db_, q.c_str(), nullptr, nullptr, nullptr);
    };
    if (!r) {
        Backoff(0, Str("cannot reach the collector at ", upload.collectorUrl, " (",
                       httplib::to_string(r.error()), ")"));
        // Drops the broken connection; the next try builds a new client.
        client_.reset();
        return false;
    }
    const int status = r->status;
    if (status == 200) {
        mark("DELETE FROM events");
        backoff_ = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        ++stats_.batchesSent;
        stats_.eventsSent += events.size();
        if (reachWarned_)
            sendWarning_ = Str("analytics: sending to ", upload.collectorUrl, " again");
        reachWarned_ = false;
        // A full batch may have more behind it. If exactly n were waiting, the next round finds
        // none and sets outbox_ to 0.
        more = events.size() == n;
        if (!more) outbox_ = 0;
        return true;
    }
    // Too large: the same rows are tried again in smaller batches, 100, 50, 25, 12, 6, 3, 1, and
    // the smaller size is kept for later sends. A single event that is still too large falls
    // through to the refusal below.
    if (status == 413 && n > 1) {
        sendBatchNow_ = n / 2;
        more = true;
        return true;
    }
    if (status == 408 || status == 429 || status >= 500) {
        double retryAfter = 0;
        std::string header = r->get_header_value("Retry-After");
        // Only a short run of digits is taken, so stod cannot throw; a Retry-After given as a date
        // counts as none.
        if (!header.empty() && header.size() < 6 &&
            header.find_first_not_of("0123456789") == std::string::npos)
            retryAfter = std::stod(header);
        Backoff(retryAfter, Str("the collector at ", upload.collectorUrl, " answered ", status,
                                " (", FirstLine(r->body), ")"));
        return false;
    }
    // Any other status ends here. Marking the rows takes them out of the query, so one refused
    // batch does not block those behind it.
    mark("UPDATE events SET upload = 2");
    std::lock_guard<std::mutex> lock(mutex_);
    stats_.refused += events.size();
    sendWarning_ =
        Str("analytics: the collector refused ", events.size(), " events (", status, ": ",
            FirstLine(r->body), "); they stay in ", desc_.path, " and are not sent again");
    more = true;
    return true;
}

void AnalyticsFile::Backoff(double retryAfterSeconds, const std::string& why) {
    // With retrySeconds 1 the base runs 1, 2, 4, 8, 16, 32, 60 and stays there until a 200 resets
    // it. The lower limit keeps a zero retrySeconds from giving no wait.
    backoff_ = backoff_ <= 0 ? std::max(0.05f, desc_.retrySeconds) : std::min(60.0, backoff_ * 2);
    static thread_local std::minstd_rand jitter{std::random_device{}()};
    // Spreads the tries over 0.5 to 1.5 times the base, so 4 becomes 2 to 6 seconds. A longer
    // Retry-After wins over that.
    double wait = backoff_ * (0.5 + std::uniform_real_distribution<double>(0, 1)(jitter));
    nextSendAt_ = SteadySeconds() + std::max(wait, retryAfterSeconds);
    std::lock_guard<std::mutex> lock(mutex_);
    ++stats_.failures;
    if (!reachWarned_)
        sendWarning_ = Str("analytics: ", why, "; events wait in ", desc_.path,
                           " and are sent when it answers");
    reachWarned_ = true;
}

void AnalyticsFile::Purge() {
    std::string error;
    if (!db_ && !Open(error)) return;
    // Takes the refused rows too, not only the waiting ones.
    sqlite3_exec(db_, "DELETE FROM events", nullptr, nullptr, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_ = 0;
}

void AnalyticsFile::TrimOutbox() {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events WHERE upload = 0", -1, &count,
                           nullptr) != SQLITE_OK)
        return;
    long long waiting = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
    sqlite3_finalize(count);
    // With 20050 waiting and a limit of 20000, the 50 lowest ids go. Refused rows are not counted
    // against the limit.
    long long over = waiting - static_cast<long long>(desc_.maxOutbox);
    if (over > 0) {
        std::string q =
            "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE upload = 0"
            " ORDER BY id LIMIT " +
            std::to_string(over) + ")";
        if (sqlite3_exec(db_, q.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) waiting -= over;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_ = waiting;
    if (over > 0) {
        stats_.outboxDropped += static_cast<size_t>(over);
        if (!trimWarned_)
            sendWarning_ = Str("analytics: more than ", desc_.maxOutbox,
                               " events wait to be sent; the oldest are dropped");
        trimWarned_ = true;
    }
}

bool AnalyticsFile::Open(std::string& error) {
    // The player's events are the player's only, as the store is: 0600 from the first byte (SQLite
    // gives its journal the database's mode). A file that exists keeps its mode.
    int fd = ::open(desc_.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    int rc =
        sqlite3_open_v2(desc_.path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Short on purpose of the retry scheme: a locked file fails after about 100 ms and goes
        // back to Run, which keeps the events and tries again later.
        sqlite3_busy_timeout(db_, 100);
        char* message = nullptr;
        rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
        if (rc == SQLITE_OK) rc = Migrate(db_, message);
        if (rc != SQLITE_OK && message) error = message;
        sqlite3_free(message);
    }
    if (rc != SQLITE_OK) {
        // Read before Close, since the text belongs to the connection. A failed open can still
        // leave a handle, which is why Close follows.
        if (error.empty()) error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    return true;
}

// Statements must be finalized by now: sqlite3_close refuses a connection that still has one.
void AnalyticsFile::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// One transaction for the batch, so a failure leaves no part of it in the file and Run can queue
// it all again without doubles. The batch itself is not changed.
bool AnalyticsFile::Write(std::deque<AnalyticsEvent>& batch, std::string& error) {
    auto fail = [&] {
        // Taken before ROLLBACK, which would replace the message.
        error = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // Asks for the write lock up front, so a locked file shows before the first insert and there
    // is nothing to roll back.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    const char* sql =
        "INSERT INTO events (time, user_id, kind, action, subject, detail, amount, duration_ms,"
        " seq, run) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db_, sql, -1, &insert, nullptr) != SQLITE_OK) return fail();
    for (const AnalyticsEvent& e : batch) {
        std::string time = IsoTime(e.unixTime);
        sqlite3_bind_text(insert, 1, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, e.userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, e.kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, e.action.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, e.subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, e.detail.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, e.amount);
        // A negative duration means the event has none; it is stored as NULL and SendOnce reads it
        // back as -1.
        if (e.durationMs >= 0)
            sqlite3_bind_int64(insert, 8, e.durationMs);
        else
            sqlite3_bind_null(insert, 8);
        sqlite3_bind_int64(insert, 9, e.sequence);
        sqlite3_bind_text(insert, 10, e.runId.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            return fail();
        }
        // The statement must be reset before the next event can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

std::unique_ptr<AnalyticsFile> OpenRunAnalytics(const std::string& storePath) {
    // The caller gets no sink in this case, so null has to be an accepted result.
    if (storePath == ":memory:") return nullptr;
    std::string folder;
    if (storePath.empty()) {
        DataDir dir = EnsureUserDataDir();
        if (!dir.ok()) {
            Log::Warning(Str("analytics: ", dir.error, "; events are not kept"));
            return nullptr;
        }
        folder = dir.path;
    } else {
        // "/tmp/x/run.db" gives "/tmp/x/analytics.sqlite3"; a bare "run.db" has no parent and
        // means the current folder.
        folder = std::filesystem::path(storePath).parent_path().string();
        if (folder.empty()) folder = ".";
    }
    return std::make_unique<AnalyticsFile>(AnalyticsFileDesc{folder + "/analytics.sqlite3"});
}

}  // namespace rd
