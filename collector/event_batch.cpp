/*
 * Turns the body of a device's request into checked events, or into one line of error and no
 * events. ParseBatch checks the size, the JSON, the outer object and the event count, then gives
 * each array element to an EventReader of its own. The reader fills one CollectedEvent member by
 * member and stops at the first failure, whose text ParseBatch takes over. A run and seq that
 * appear twice are not refused here; the store sorts them out.
 */
#include "collector/event_batch.h"

#include <cmath>
#include <set>

#include "engine/data/json.h"

namespace collector {
namespace {

using rd::Json;

struct Kind {
    const char* name;
    std::set<std::string> actions;  // empty: any text
};

// Built on the first call and kept from then on, so the pointers from FindKind stay valid.
// Progression, ad and resource do not list the empty text, so an event of these kinds without an
// action is refused.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"progression", {"Start", "Complete", "Fail", "Undefined"}},
        {"ad", {"Show", "FailedShow", "Undefined"}},
        {"resource", {"Source", "Sink"}},
        {"design", {}},
        {"social", {}},
    };
    return kinds;
}

const Kind* FindKind(const std::string& name) {
    for (const Kind& k : Kinds())
        if (name == k.name) return &k;
    return nullptr;
}

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// The reader already refuses invalid UTF-8; control characters would break logs and tables.
bool HasControl(const std::string& s) {
    // Unsigned, because as a negative signed char a byte of a multi-byte UTF-8 character would
    // count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// A name from outside as it may appear in a one-line reason.
std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 64)) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    return out;
}

class EventReader {
public:
    EventReader(size_t index, double now) : index_(index), now_(now) {}

    // Walks the members in the order sent, then looks for missing ones. On false the event may be
    // half filled and must not be used.
    bool Read(const Json& j, CollectedEvent& e) {
        if (!j.isObject()) return Fail("", "is not an object");
        bool seen[10] = {};
        for (const rd::JsonMember& m : j.members()) {
            int slot = Slot(m.key);
            if (slot < 0) return Fail(Shown(m.key), "is not a known member");
            if (seen[slot]) return Fail(m.key, "appears twice");
            seen[slot] = true;
            if (!ReadMember(m.key, m.value, e)) return false;
        }
        // Presence is enough here: an empty subject passes, while Id has already refused an empty
        // device or run.
        for (const char* required : {"device", "run", "seq", "time", "kind", "subject"})
            if (!seen[Slot(required)]) return Fail(required, "is missing");
        if (!seen[Slot("action")]) e.action.clear();
        // The action may stand before the kind in the JSON, so the pair can be judged only now:
        // "ad" with "Start" passes member by member and is refused here.
        const Kind* kind = FindKind(e.kind);
        if (!kind) return Fail("kind", "'" + e.kind + "' is not a known kind");
        if (!kind->actions.empty() && !kind->actions.count(e.action))
            return Fail("action", "'" + e.action + "' is not an action of kind " + e.kind);
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // The position in `names` is also the index into `seen` in Read, so that array, the loop's
    // bound and this list must grow together.
    static int Slot(const std::string& key) {
        static const char* names[] = {"device", "run",     "seq",    "time",   "kind",
                                      "action", "subject", "detail", "amount", "durationMs"};
        for (int i = 0; i < 10; ++i)
            if (key == names[i]) return i;
        return -1;
    }

    // Expects a key that Slot knows. Whatever matches no branch is read as the time, so a new
    // member needs a branch here too.
    bool ReadMember(const std::string& key, const Json& v, CollectedEvent& e) {
        if (key == "device") return Id(key, v, e.device);
        if (key == "run") return Id(key, v, e.run);
        if (key == "kind") return Text(key, v, e.kind);
        if (key == "action") return Text(key, v, e.action);
        if (key == "subject") return Text(key, v, e.subject);
        if (key == "detail") return Text(key, v, e.detail);
        // The upper bound is 2^53 - 1. Beyond it a double cannot tell neighbouring whole numbers
        // apart, and two events could end up with the same seq.
        if (key == "seq") return Integer(key, v, 1, 9007199254740991.0, e.seq);
        if (key == "durationMs") return Integer(key, v, -1, 7 * 86400 * 1000.0, e.durationMs);
        if (key == "amount") {
            if (!v.isNumber() || std::fabs(v.asNumber()) > 1e12)
                return Fail(key, "is not a number within ±1e12");
            e.amount = v.asNumber();
            return true;
        }
        // time
        if (!v.isNumber()) return Fail(key, "is not a number");
        double t = v.asNumber();
        if (t < now_ - kMaxEventAgeSeconds || t > now_ + kMaxEventAheadSeconds)
            return Fail(key, "is outside the accepted window (400 days back, 1 day ahead)");
        e.time = t;
        return true;
    }

    bool Id(const std::string& key, const Json& v, std::string& out) {
        if (!v.isString()) return Fail(key, "is not a string");
        const std::string& s = v.asString();
        if (s.empty() || s.size() > kMaxIdLength) return Fail(key, "must have 1 to 64 characters");
        for (char c : s)
            if (!IsIdChar(c)) return Fail(key, "may hold only letters, digits, '-' and '_'");
        out = s;
        return true;
    }

    bool Text(const std::string& key, const Json& v, std::string& out) {
        if (!v.isString()) return Fail(key, "is not a string");
        const std::string& s = v.asString();
        if (s.size() > kMaxText) return Fail(key, "is longer than 256 bytes");
        if (HasControl(s)) return Fail(key, "holds a control character");
        out = s;
        return true;
    }

    // The range is checked before the cast, which is undefined for a double that does not fit. 3.0
    // passes; 3.5 differs from its floor and is refused.
    bool Integer(const std::string& key, const Json& v, double lo, double hi, int64_t& out) {
        if (!v.isNumber()) return Fail(key, "is not a number");
        double d = v.asNumber();
        if (d != std::floor(d) || d < lo || d > hi)
            return Fail(key, "is not a whole number from " + std::to_string(int64_t(lo)) + " to " +
                                 std::to_string(int64_t(hi)));
        out = static_cast<int64_t>(d);
        return true;
    }

    // Returns false so that a check can end with it. Events count from 0: the third one may give
    // "event 2: seq is missing" or, with an empty member, "event 2 is not an object".
    bool Fail(const std::string& member, const std::string& why) {
        error_ =
            "event " + std::to_string(index_) + (member.empty() ? "" : ": " + member) + " " + why;
        return false;
    }

    size_t index_;
    double now_;
    std::string error_;
};

}  // namespace

// A plain cast would round towards zero; floor puts one second before 1970 on day -1 and not on
// day 0.
int64_t DayOf(double unixSeconds) {
    return static_cast<int64_t>(std::floor(unixSeconds / 86400.0));
}

BatchParse ParseBatch(std::string_view body, double now) {
    BatchParse out;
    // Checked before parsing, so an oversized body costs no parsing. This limit and the one on
    // events set tooLarge; other refusals set the error alone.
    if (body.size() > kMaxBatchBytes) {
        out.tooLarge = true;
        out.error = "the batch is larger than 1 MiB";
        return out;
    }
    rd::JsonParse p = Json::Parse(body);
    if (!p.ok()) {
        out.error = "the batch is not JSON: " + p.error.Describe();
        return out;
    }
    if (!p.value.isObject()) {
        out.error = "the batch is not a JSON object";
        return out;
    }
    // Points into p.value, so `p` has to outlive the loop over the events.
    const Json* events = nullptr;
    for (const rd::JsonMember& m : p.value.members()) {
        if (m.key != "events") {
            out.error = "the batch has an unknown member '" + Shown(m.key) + "'";
            return out;
        }
        if (events) {
            out.error = "the batch has 'events' twice";
            return out;
        }
        events = &m.value;
    }
    if (!events || !events->isArray()) {
        out.error = "the batch has no array 'events'";
        return out;
    }
    if (events->items().empty()) {
        out.error = "the batch has no events";
        return out;
    }
    if (events->items().size() > kMaxBatchEvents) {
        out.tooLarge = true;
        out.error = "the batch has more than 1000 events";
        return out;
    }
    out.events.reserve(events->items().size());
    for (size_t i = 0; i < events->items().size(); ++i) {
        EventReader reader(i, now);
        CollectedEvent e;
        if (!reader.Read(events->items()[i], e)) {
            out.error = reader.error();
            // Drops the events read so far, so the caller gets the full batch or none of it.
            out.events.clear();
            return out;
        }
        // The store takes the first event's device for the whole batch, so a second device would
        // have its levels and days counted for the wrong install.
        if (!out.events.empty() && e.device != out.events.front().device) {
            out.error = "event " + std::to_string(i) + ": device differs from event 0's";
            out.events.clear();
            return out;
        }
        out.events.push_back(std::move(e));
    }
    return out;
}

}  // namespace collector
