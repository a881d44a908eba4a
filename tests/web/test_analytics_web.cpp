// The page's analytics sink under node, against the localStorage stand-in
// (storage_stand_in.js): events read back in order after a "reload" (a second sink on the same
// storage), the ring keeping only the newest, writes batched off the frame, a full quota and a
// blocked storage (one warning, events kept in memory, bounded), and a count edited by hand.
// Built with em++ for node; gtest is not built for emscripten, so the checks are plain.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json.h"
#include "platform/web/analytics_web.h"

// clang-format off
EM_JS(void, rd_test_storage, (const char* op, const char* a), {
    var s = globalThis.rdTestStorage, o = UTF8ToString(op), x = UTF8ToString(a);
    if (o === "clear") { s.items.clear(); s.control.quota = Infinity; s.control.blocked = false; s.control.failWith = null; }
    else if (o === "quota") s.control.quota = Number(x);
    else if (o === "blocked") s.control.blocked = x === "1";
    else if (o === "setNext") s.items.set("riderduel.analytics:next", x);
});

// Counts the slots and the ":next" count item alike, since both share the prefix, so a ring of N
// filled slots shows as N + 1 items.
EM_JS(int, rd_test_item_count, (), {
    var n = 0;
    globalThis.rdTestStorage.items.forEach(function (v, k) { if (k.indexOf("riderduel.analytics:") === 0) ++n; });
    return n;
});
// clang-format on

namespace {

using rd::AnalyticsEvent;
using rd::web::ReadStoredAnalytics;
using rd::web::WebAnalyticsSink;

// Failed checks are only counted, so one run reports all of them; main turns a nonzero count into
// exit status 1.
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
}

// The second argument is only read by the operations that need a value. "clear" does more than
// empty the items: it also lifts the quota and the block, so a test that begins with it inherits
// no refusal from the one before.
void Storage(const char* op, const std::string& a = "") {
    rd_test_storage(op, a.c_str());
}

// Only the sequence and the subject vary, because those are the two fields Stored() reads back.
AnalyticsEvent Event(long long sequence, const std::string& subject) {
    AnalyticsEvent e;
    e.kind = "progression";
    e.action = "Start";
    e.subject = subject;
    e.userId = "device-1";
    e.sequence = sequence;
    return e;
}

// The stored events' sequence numbers and subjects, read as JSON: "1:a 2:b".
std::string Stored(int capacity) {
    std::string out;
    for (const std::string& item : ReadStoredAnalytics(capacity)) {
        rd::JsonParse p = rd::Json::Parse(item);
        const rd::Json* sequence = p.ok() ? p.value.Find("sequence") : nullptr;
        const rd::Json* subject = p.ok() ? p.value.Find("subject") : nullptr;
        // This text can never equal an expected list, so a damaged item fails the check and shows
        // itself in the message.
        if (!sequence || !subject) return "unreadable item " + item;
        if (!out.empty()) out += " ";
        out += std::to_string(static_cast<long long>(sequence->asNumber())) + ":" +
               subject->asString();
    }
    return out;
}

void ReadBackAfterReload() {
    Storage("clear");
    {
        // The block ends the first sink's life before the second is made, so the second can learn
        // where to go on only from the storage.
        WebAnalyticsSink sink(8);
        sink.Append(Event(1, "a \"quoted\" name"));
        sink.Append(Event(2, "b"));
        Check(ReadStoredAnalytics(8).empty(), "appending writes nothing by itself");
        Check(sink.Flush(), "a flush to free storage goes through");
        Check(sink.queued() == 0, "nothing is left queued");
    }
    WebAnalyticsSink reloaded(8);
    // The sequence starts at 1 again, as in a new run. Expecting "1:c" after "2:b" shows that
    // events come back in the order appended, not sorted by sequence.
    reloaded.Append(Event(1, "c"));
    reloaded.Flush();
    Check(Stored(8) == "1:a \"quoted\" name 2:b 1:c",
          "a second run appends after the first: " + Stored(8));
}

void RingKeepsTheNewest() {
    Storage("clear");
    WebAnalyticsSink sink(3);
    // Five events go into three slots: 4 and 5 have to take the places of 1 and 2, and reading
    // must still begin at 3.
    for (int i = 1; i <= 5; ++i) sink.Append(Event(i, std::to_string(i)));
    sink.Flush();
    Check(Stored(3) == "3:3 4:4 5:5", "the ring holds the last three: " + Stored(3));
    Check(rd_test_item_count() == 4, "three slots and the count, nothing more");
}

void PollBatchesWrites() {
    Storage("clear");
    rd::Time::realTime = 10;
    WebAnalyticsSink sink(8);
    sink.Append(Event(1, "a"));
    sink.Poll();
    Check(Stored(8) == "1:a", "the first poll writes: " + Stored(8));
    sink.Append(Event(2, "b"));
    // Half a second after the write at 10, so the event must wait; 11.1 is 1.1 seconds after it,
    // so the next poll may write.
    rd::Time::realTime = 10.5;
    sink.Poll();
    Check(Stored(8) == "1:a", "within a second of the last write the event waits");
    rd::Time::realTime = 11.1;
    sink.Poll();
    Check(Stored(8) == "1:a 2:b", "a second later it is written: " + Stored(8));
    // The clock is shared by the whole program, so it is put back for the tests that follow.
    rd::Time::realTime = 0;
}

// A full quota and a blocked storage end the same way: one warning, memory only, bounded.
void RefusingStorage(const char* what, const char* op, const char* arg, const char* reason) {
    Storage("clear");
    // Eight slots in storage, but at most three events held in memory once storage refuses.
    WebAnalyticsSink sink(8, 3);
    sink.Append(Event(1, "a"));
    sink.Flush();
    // The refusal begins only after one good flush, so the sink has to notice a storage that stops
    // working midway.
    Storage(op, arg);
    rd::Log::Capture log;
    sink.Append(Event(2, std::string(200, 'b')));
    Check(!sink.Flush(), std::string(what) + ": the flush reports the refusal");
    Check(!sink.storing(), std::string(what) + ": the sink stops writing");
    Check(log.Count(rd::LogLevel::Warning) == 1 && log.Contains(rd::LogLevel::Warning, reason) &&
              log.Contains("kept in memory only"),
          std::string(what) + ": one warning with the browser's reason");
    // Events 2 to 6 are now unsaved, five in all; with a bound of three, 2 and 3 must be dropped.
    for (int i = 3; i <= 6; ++i) sink.Append(Event(i, "c"));
    sink.Flush();
    // Far beyond the one-second wait, so batching cannot be the reason why the poll stays quiet.
    rd::Time::realTime = 100;
    sink.Poll();
    rd::Time::realTime = 0;
    Check(log.Count(rd::LogLevel::Warning) == 1, std::string(what) + ": no second warning");
    Check(sink.queued() == 3, std::string(what) + ": memory keeps only the newest three");
    // Clearing first lifts the refusal and removes event 1, so the read below meets a working,
    // empty storage.
    Storage("clear");
    Check(ReadStoredAnalytics(8).empty(), std::string(what) + ": reading empty storage is empty");
}

void HandEditedCount() {
    Storage("clear");
    Storage("setNext", "twelve");
    // Capturing starts before the sink is made, so the warning is caught whether it comes from the
    // constructor or from the flush.
    rd::Log::Capture log;
    WebAnalyticsSink sink(8);
    sink.Append(Event(1, "a"));
    Check(sink.Flush(), "a bad count does not stop the writes");
    Check(log.Contains(rd::LogLevel::Warning, "riderduel.analytics:next holds \"twelve\""),
          "the warning names the item and what it holds");
    Check(Stored(8) == "1:a", "the ring starts over: " + Stored(8));
    Storage("blocked", "1");
    Check(ReadStoredAnalytics(8).empty(), "blocked storage reads as no events");
}

}  // namespace

int main() {
    // The tests provoke warnings on purpose; they are checked through Log::Capture and need not
    // clutter the output.
    rd::Log::SetConsole(false);
    ReadBackAfterReload();
    RingKeepsTheNewest();
    PollBatchesWrites();
    RefusingStorage("full quota", "quota", "400", "the storage quota is full");
    RefusingStorage("blocked storage", "blocked", "1", "SecurityError");
    HandEditedCount();
    std::printf("%s: %d failed checks\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
