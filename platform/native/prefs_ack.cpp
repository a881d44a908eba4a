/*
 * Wraps another store and writes one text line to a descriptor after each change that store
 * accepts. A refused change returns false and reports nothing; loading, closing and describing
 * pass straight through. Reporting happens inside the call, so the caller gets its result only
 * after the line has been tried and any requested stop is over.
 */
#include "platform/native/prefs_ack.h"

#include <signal.h>
#include <unistd.h>

#include <string>

namespace rd {
namespace {

std::string Hex(std::string_view bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so a byte such as 0xc3 gives digits 12 and 3 instead of a negative index.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    // An empty key or text becomes "-", so its field never vanishes from the line.
    return out.empty() ? "-" : out;
}

class Acknowledging final : public PrefsBackend {
public:
    Acknowledging(std::unique_ptr<PrefsBackend> store, int fd, bool stop)
        : store_(std::move(store)), fd_(fd), stop_(stop) {}
    PrefsEntries LoadAll() override { return store_->LoadAll(); }
    bool Write(std::string_view key, const PrefsValue& value) override {
        if (!store_->Write(key, value)) return false;
        const int32_t* number = std::get_if<int32_t>(&value);
        // Key "ab" set to 5 reports "W 6162 i 5".
        Say(number ? "W " + Hex(key) + " i " + std::to_string(*number)
                   : "W " + Hex(key) + " s " + Hex(std::get<std::string>(value)));
        return true;
    }
    bool Erase(std::string_view key) override {
        if (!store_->Erase(key)) return false;
        Say("D " + Hex(key));
        return true;
    }
    bool EraseAll() override {
        if (!store_->EraseAll()) return false;
        Say("A");
        return true;
    }
    void BeginClosing(int lockWaitMs) override { store_->BeginClosing(lockWaitMs); }
    void Close() override { store_->Close(); }
    std::string Describe() const override { return store_->Describe(); }

private:
    void Say(std::string line) {
        line += '\n';
        // write may take only part of the line, so the loop carries on after the bytes already
        // sent.
        for (size_t done = 0; done < line.size();) {
            ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            // Leaving here also skips the stop below.
            if (n <= 0) return;  // the tester went away: the game goes on unreported
            done += static_cast<size_t>(n);
        }
        if (stop_) ::raise(SIGSTOP);
    }
    std::unique_ptr<PrefsBackend> store_;
    int fd_;
    bool stop_;
};

}  // namespace

std::unique_ptr<PrefsBackend> AcknowledgingStore(std::unique_ptr<PrefsBackend> store, int fd,
                                                 bool stopAfterEach) {
    return std::make_unique<Acknowledging>(std::move(store), fd, stopAfterEach);
}

}  // namespace rd
