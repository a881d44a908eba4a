#pragma once
// Facts about the device beyond the screen (see screen.h), written by the platform backend at
// start-up and read by the game; and opening links in the browser.
#include <functional>
#include <string>
#include <string_view>

namespace rd {

struct Device {
    // Megabytes of system memory (0 when the platform cannot tell).
    static inline int systemMemorySize = 0;
    // The device's language in English ("English", "Turkish", "German", ...; "Unknown").
    static inline std::string systemLanguage = "Unknown";
    // Stable per installation; "" when the platform has none.
    static inline std::string deviceUniqueIdentifier;
#ifdef NDEBUG
    static constexpr bool isDebugBuild = false;
#else
    static constexpr bool isDebugBuild = true;
#endif

    // Opens an http or https link in the browser. Anything else, and every link where the
    // platform cannot open one, is refused with a warning. Returns whether it was handed on.
    static bool OpenURL(const std::string& url);
    // What the platform uses to open an accepted link (tests record instead).
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);
};

// True for an absolute http or https URL with a host, at most 2048 characters, made only of the
// characters URLs allow (RFC 3986: letters, digits, "-._~:/?#[]@!$&'()*+,;=%").
bool IsOpenableUrl(std::string_view url);

// The language of a POSIX or BCP 47 locale ("tr_TR.UTF-8", "pt-BR", "de") in English
// ("Turkish", "Portuguese", "German"); "Unknown" for an empty or unlisted one, "English" for "C"
// and "POSIX".
std::string LanguageFromLocale(std::string_view locale);

}  // namespace rd
