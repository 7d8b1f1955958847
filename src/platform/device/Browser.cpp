/*
 * Checks an address and hands it, unchanged, to one shared opener. OpenURL runs the check first,
 * so a refused address does not reach the opener, and either kind of failure ends in a log line
 * and false. The opener sits in a function-local static that Use replaces; while it is empty, the
 * next address that passes the check fills it with the SDL opener.
 */
#include "platform/device/Browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace fq {
namespace {

std::shared_ptr<UrlOpener>& Installed() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

UrlOpener& Opener() {
    auto& opener = Installed();
    if (!opener) opener = std::make_shared<SdlUrlOpener>();
    return *opener;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool AllowedCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;   // blanks, control characters, bytes beyond ASCII
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

/// The address shown in a log line: cut short, so a huge value cannot flood the log.
std::string Shown(const std::string& url) {
    std::string shown = url.substr(0, 200);
    // Replacing what the check refuses keeps line breaks out of the log, so one address stays on
    // one line.
    for (char& c : shown)
        if (!AllowedCharacter(c)) c = '?';
    return url.size() > 200 ? shown + "..." : shown;
}

} // namespace

bool Browser::IsOpenableAddress(const std::string& url) {
    if (url.empty() || url.size() > k_MaxAddressLength) return false;
    if (!std::all_of(url.begin(), url.end(), AllowedCharacter)) return false;
    std::size_t hostStart;
    if (StartsWithNoCase(url, "https://")) hostStart = 8;
    else if (StartsWithNoCase(url, "http://")) hostStart = 7;
    else return false;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // A user name before the host ("https://bank.example@elsewhere") only misleads.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    // The host is what comes before an optional ":port".
    std::string host = authority;
    // An authority ending in ']' is a bracketed IPv6 host such as "[::1]", whose colons separate
    // no port; "[::1]:80" still splits at its last colon.
    if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos && authority.back() != ']') {
        const std::string port = authority.substr(colon + 1);
        // An empty port passes, so "a.b:" is accepted with the host "a.b".
        if (!std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        host = authority.substr(0, colon);
    }
    // Catches a port without a host, such as ":80".
    return !host.empty();
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        Log::Warning("Browser: the address is not opened (only http and https addresses are): " + Shown(url));
        return false;
    }
    if (!Opener().Open(url)) {
        Log::Warning("Browser: the address could not be opened: " + Shown(url));
        return false;
    }
    return true;
}

void Browser::Use(std::shared_ptr<UrlOpener> opener) { Installed() = std::move(opener); }

bool SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(std::string("Browser: ") + SDL_GetError());
    return false;
}

bool RecordingUrlOpener::Open(const std::string& url) {
    opened.push_back(url);
    return accept;
}

} // namespace fq
