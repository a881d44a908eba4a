#pragma once
// The engine log: info, warning and error lines to the console, an optional file and any
// number of sinks (tests capture through `Log::Capture`).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

enum class LogLevel { Info, Warning, Error };

// Concatenates its arguments with ostream formatting: Str("LEVEL ", 3) == "LEVEL 3".
template <class... Args>
std::string Str(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}

namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Logs `text` as a warning only the first time this exact text is seen.
void WarningOnce(std::string_view text);

// Appends every line to `path` as well (empty path: stop). Returns false if it cannot be opened.
bool SetFile(const std::string& path);
void SetConsole(bool enabled);

using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

struct Entry {
    LogLevel level;
    std::string text;
};

// Records every line logged while it lives.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int sink_ = 0;
};

}  // namespace Log
}  // namespace rd
