/*
 * Sends each line to the console, the open file and then the sinks, all held in one state created
 * on first use. The level helpers and WarningOnce end in Write. Capture is a sink bound to an
 * object's lifetime: it registers itself on construction and must be removed before its entries go
 * away, which its destructor does.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace rd::Log {
namespace {

struct State {
    bool console = true;
    std::ofstream file;
    std::map<int, Sink> sinks;
    int nextSink = 1;
    // The transparent comparator lets find take a string_view without building a string.
    std::set<std::string, std::less<>> warnedOnce;
};

State& state() {
    static State s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    State& s = state();
    if (s.console) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // A string_view need not end in a zero, so its length is passed along.
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
    }
    // A sink may remove itself while it runs: iterate over a copy of the keys.
    std::vector<int> ids;
    for (auto& [id, sink] : s.sinks) ids.push_back(id);
    for (int id : ids) {
        // Looked up again because an earlier sink may have removed this one. Sinks added during
        // the loop aren't among the copied ids and first see the next line.
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) it->second(level, text);
    }
}

void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void WarningOnce(std::string_view text) {
    auto& seen = state().warnedOnce;
    if (seen.find(text) != seen.end()) return;
    // Recorded before logging, so a sink that repeats the same WarningOnce call doesn't recurse.
    seen.emplace(text);
    Warning(text);
}

bool SetFile(const std::string& path) {
    State& s = state();
    // The old file is closed first, so a failed open leaves file logging off.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::out | std::ios::app);
    return s.file.is_open();
}

void SetConsole(bool enabled) {
    state().console = enabled;
}

int AddSink(Sink sink) {
    State& s = state();
    // Ids count up from 1 and aren't handed out again, so removing a stale id can't hit a newer
    // sink.
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    state().sinks.erase(id);
}

Capture::Capture() {
    sink_ = AddSink([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
    });
}

Capture::~Capture() {
    RemoveSink(sink_);
}

bool Capture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

bool Capture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

int Capture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace rd::Log
