// Opening an address: only plain http and https addresses reach the device, unchanged; anything
// else is refused with one log line and never handed on; a device that cannot open one says so.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/core/Log.h"
#include "platform/device/Browser.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

// Puts a recording opener in the device's place and sends a table of addresses through Browser.
// Each case carries its expected verdict, and the check alone, the call that opens and the
// recorded list must agree with it. A refused address must leave the record empty and one bounded
// log line behind. A last test makes the opener itself refuse, after the address has passed the
// check.
struct AddressCase {
    const char* name;
    std::string url;
    bool opens;
};

/// Shown by name when a case fails, not as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// The plain TEST_F below uses this fixture without a parameter, so SetUp and TearDown must not
// call GetParam.
class BrowserTest : public EngineTest, public ::testing::WithParamInterface<AddressCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        opener = std::make_shared<RecordingUrlOpener>();
        Browser::Use(opener);
        // The refused cases log on purpose. TearDown turns the echo back on, as the setting would
        // outlast this test.
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        EngineTest::TearDown();
    }
    // Shared with Browser, so a test can change accept and read opened after the opener is in use.
    std::shared_ptr<RecordingUrlOpener> opener;
};

TEST_P(BrowserTest, OnlyPlainWebAddressesAreOpened) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(Browser::IsOpenableAddress(c.url), c.opens);
    EXPECT_EQ(Browser::OpenURL(c.url), c.opens);
    if (c.opens) {
        EXPECT_EQ(opener->opened, (std::vector<std::string>{c.url})) << "handed on exactly as given";
        EXPECT_EQ(Log::Lines().size(), 0u);
    } else {
        EXPECT_TRUE(opener->opened.empty());
        EXPECT_EQ(Log::Count("Browser: the address is not opened"), 1u);
        // TooLong is 20 + 3000 characters, so its log line has to be cut to pass.
        EXPECT_LE(Log::Lines().back().text.size(), 300u) << "a huge address does not flood the log";
    }
}

// The user case has evil.example as its host, since what stands before the @ is user information.
// ShellQuote must open with its quotes and $ intact. The names become test names, so they must be
// unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BrowserTest,
    ::testing::Values(AddressCase{"Https", "https://fetchquest.example/privacy", true},
                      AddressCase{"HttpWithPortQueryAndFragment", "http://example.org:8080/a?b=c&d=e#top", true},
                      AddressCase{"UpperCaseScheme", "HTTPS://example.org", true},
                      AddressCase{"Ipv6Host", "https://[::1]:8443/", true},
                      AddressCase{"Empty", "", false},
                      AddressCase{"NoScheme", "example.org", false},
                      AddressCase{"FileScheme", "file:///etc/passwd", false},
                      AddressCase{"JavascriptScheme", "javascript:alert(1)", false},
                      AddressCase{"CustomScheme", "steam://run/1", false},
                      AddressCase{"NoHost", "https:///path", false},
                      AddressCase{"UserBeforeHost", "https://bank.example@evil.example/", false},
                      AddressCase{"BadPort", "https://example.org:80a/", false},
                      AddressCase{"Blank", "https://example.org/a b", false},
                      AddressCase{"ShellQuote", "https://example.org/'$(reboot)'", true},
                      AddressCase{"DoubleQuote", "https://example.org/\"x", false},
                      AddressCase{"NewLine", "https://example.org/\nrm", false},
                      AddressCase{"Backslash", "https://example.org\\@evil", false},
                      AddressCase{"NotAscii", "https://ex\xc3\xa4mple.org/", false},
                      AddressCase{"TooLong", "https://example.org/" + std::string(3000, 'a'), false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST_F(BrowserTest, ADeviceThatCannotOpenTheAddressIsLoggedAndTheGameGoesOn) {
    opener->accept = false;
    EXPECT_FALSE(Browser::OpenURL("https://example.org/help"));
    // One recorded address shows that the failure came from the opener and not from the address
    // check.
    EXPECT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(Log::Count("Browser: the address could not be opened: https://example.org/help"), 1u);
}

} // namespace
} // namespace fq
