// Opening an address in the device's browser (the settings' outside pages). Only absolute http
// and https addresses are opened, passed on as they are: never through a shell.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace fq {

/// What actually opens an address: SDL on a desktop, a recorder in tests and headless runs.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// True when the device took the address.
    virtual bool Open(const std::string& url) = 0;
};

class Browser {
public:
    /// The longest address opened.
    static constexpr std::size_t k_MaxAddressLength = 2048;

    /// Opens `url` in the browser when it is an address that may be opened (see
    /// IsOpenableAddress); anything else is refused with one log line. False when refused or
    /// the device could not open it (logged too); the game goes on either way.
    static bool OpenURL(const std::string& url);
    /// An absolute http:// or https:// address with a host, of printable ASCII without blanks,
    /// quotes, angle brackets or backslashes, no user name before the host, and at most
    /// k_MaxAddressLength long.
    static bool IsOpenableAddress(const std::string& url);

    /// Puts another opener in place (tests, headless runs); nullptr goes back to SDL's.
    static void Use(std::shared_ptr<UrlOpener> opener);
};

/// The desktop's opener: SDL_OpenURL (the system's own URL handler, started without a shell).
class SdlUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

/// Keeps every address it is given instead of opening it; `accept` is what Open answers
/// (headless runs have no browser: they refuse, so the address is logged as not opened).
class RecordingUrlOpener : public UrlOpener {
public:
    std::vector<std::string> opened;
    bool accept = true;
    bool Open(const std::string& url) override;
};

} // namespace fq
