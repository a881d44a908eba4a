/*
 * Decides which links reach the platform's opener and turns locale strings into English language
 * names. OpenURL lets a link through only after IsOpenableUrl accepts it and an opener has been
 * set with SetUrlOpener; the opener is one function shared by the whole process. The language
 * lookup cuts a locale down to its lower-cased leading code and scans a fixed table.
 */
#include "engine/core/device.h"

#include <cctype>
#include <cstring>

#include "engine/core/log.h"

namespace rd {
namespace {

Device::UrlOpener& Opener() {
    static Device::UrlOpener opener;
    return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool UrlChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    // strchr also finds the terminating zero, so '\0' has to be excluded first or it would count
    // as allowed.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

struct LanguageCode {
    const char* code;
    const char* name;
};
constexpr LanguageCode kLanguages[] = {
    {"en", "English"},    {"tr", "Turkish"},    {"pt", "Portuguese"}, {"es", "Spanish"},
    {"de", "German"},     {"ru", "Russian"},    {"fr", "French"},     {"it", "Italian"},
    {"nl", "Dutch"},      {"pl", "Polish"},     {"uk", "Ukrainian"},  {"ja", "Japanese"},
    {"ko", "Korean"},     {"zh", "Chinese"},    {"ar", "Arabic"},     {"sv", "Swedish"},
    {"fi", "Finnish"},    {"da", "Danish"},     {"nb", "Norwegian"},  {"no", "Norwegian"},
    {"cs", "Czech"},      {"el", "Greek"},      {"hu", "Hungarian"},  {"ro", "Romanian"},
    {"id", "Indonesian"}, {"vi", "Vietnamese"}, {"th", "Thai"},       {"he", "Hebrew"},
};

// A refused link as it can safely appear in one log line.
std::string Printable(std::string_view s) {
    constexpr size_t kMax = 200;
    std::string out;
    // Unprintable characters become '?', so a line break inside the link can't split the log line.
    for (char c : s.substr(0, kMax)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (s.size() > kMax) out += "...";
    return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (char c : url)
        if (!UrlChar(c)) return false;
    size_t hostEnd = url.find_first_of("/?#", rest);
    std::string_view host =
        url.substr(rest, hostEnd == std::string_view::npos ? url.size() - rest : hostEnd - rest);
    size_t at = host.rfind('@');
    if (at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

std::string LanguageFromLocale(std::string_view locale) {
    if (locale == "C" || locale == "POSIX" || StartsWithNoCase(locale, "c.")) return "English";
    // "tr_TR.UTF-8" is cut at the '_' to "tr". With no separator the whole string is kept, and an
    // empty locale matches no entry.
    size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const LanguageCode& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

bool Device::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning(
            Str("OpenURL refused '", Printable(url), "': only http and https links are opened"));
        return false;
    }
    if (!Opener()) {
        Log::WarningOnce("OpenURL: this platform cannot open links");
        return false;
    }
    return Opener()(url);
}

void Device::SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

}  // namespace rd
