/*
 * Checks the process-wide device services (device id, reachability, links, clipboard, permissions
 * and the like) and the parsing of launch options. Device keeps its state in statics, so a test
 * that installs an opener, handler, backend or pinned value takes it out again before it ends;
 * several of those callbacks capture locals by reference. Storage is redirected through a scoped
 * folder and log output is read through a capture object. The launch intent test works on its own
 * instances and needs no such cleanup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "platform/device/Device.h"
#include "platform/device/LaunchIntent.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using korvel::test::LogCapture;
using korvel::test::TempDir;
using platform::Device;
using platform::LaunchIntent;

namespace {

// Points the data folder at a fresh temporary folder while it lives.
class DataFolder {
public:
    DataFolder() { engine::Storage::Configure(dir_.str(), cache_.str()); }
    // Falls back to empty paths, not to the folder configured before, so when a nested DataFolder
    // ends the outer one is no longer in force.
    ~DataFolder() { engine::Storage::Configure("", ""); }
    std::string path() const { return dir_.str(); }

private:
    // Members are destroyed after the destructor body, so storage has stopped pointing at these
    // folders by the time they go.
    TempDir dir_;
    TempDir cache_;
};

}  // namespace

TEST(Device, UniqueIdIsRandomAndKeptInTheDataFolder) {
    std::string first;
    DataFolder a;
    first = Device::DeviceUniqueId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(engine::FileIO::ReadAllText(a.path() + "/device_id"), first);
    {
        DataFolder b;
        // A fresh data folder gives a different id on the same machine, so the id belongs to the
        // folder and not to the hardware.
        EXPECT_NE(Device::DeviceUniqueId(), first);
        ASSERT_TRUE(engine::FileIO::WriteAllText(b.path() + "/device_id", "not an id"));
        engine::Storage::Configure(a.path(), "");
        EXPECT_EQ(Device::DeviceUniqueId(), first);  // read back from the file, as after a restart
        engine::Storage::Configure(b.path(), "");
        // Back in b after the detour through a, the id has to come from the planted text; since
        // that is no valid id, a new one takes its place.
        const std::string repaired = Device::DeviceUniqueId();
        EXPECT_EQ(repaired.size(), 32u);
        EXPECT_NE(repaired, "not an id");
    }
}

TEST(Device, DescribesTheMachine) {
    auto info = Device::Info();
    // Together with the "Desktop" check below, this ties the test to a Linux desktop.
    EXPECT_NE(info.operatingSystem.find("Linux"), std::string::npos);
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_FALSE(info.deviceName.empty());
    EXPECT_EQ(info.deviceType, "Desktop");
    Device::SetAppIdentity("2.3.1", "org.korvel.test");
    EXPECT_EQ(Device::AppVersion(), "2.3.1");
    EXPECT_EQ(Device::PackageName(), "org.korvel.test");
}

TEST(Device, ReachabilityComesFromTheMachineUnlessPinned) {
    // Either answer is accepted, since the test cannot know the machine's network. The value is
    // kept to show that nullopt lifts the pin again.
    const auto real = Device::Reachability();
    EXPECT_TRUE(real == platform::NetworkReachability::NotReachable ||
                real == platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(Device::IsNetworkAvailable());
    Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Device::IsNetworkAvailable());
    Device::SetReachabilityForTests(std::nullopt);
    EXPECT_EQ(Device::Reachability(), real);
}

TEST(Device, OpensOnlyWebUrlsAndEncodedMailAddresses) {
    std::vector<std::string> opened;
    // Stands in for launching a browser or mail program and records what would have been opened.
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opensAsWeb;   // OpenUrl
        bool opensAsMail;  // OpenMailUrl
    };
    // Schemes match in either case, and web and mail addresses pass only through their own call. A
    // raw space or line break refuses an address that would otherwise pass, while %20 is accepted.
    // A bare "mailto:" names no recipient and is refused.
    const Case cases[] = {
        {"https://example.org/privacy", true, false},
        {"HTTP://example.org/a?b=c", true, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"mailto:help@example.org", false, true},
        {"MAILTO:help@example.org?subject=Hi%20there&body=x", false, true},
        {"mailto:", false, false},
        {"mailto:help@example.org?subject=Hi there", false, false},
        {"mailto:help@example.org\n--flag", false, false},
        {"mailto:h\xC3\xA9@example.org", false, false},
        {"https://example.org/a b", false, false},
        {"https://example.org/\n--flag", false, false},
        {"--help", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Device::OpenUrl(c.url), c.opensAsWeb) << c.url;
        EXPECT_EQ(Device::OpenMailUrl(c.url), c.opensAsMail) << c.url;
    }
    // Two web rows and two mail rows are accepted. The count shows that a refused address never
    // reached the opener, which the false result alone would not prove.
    EXPECT_EQ(opened.size(), 4u);
    // The opener refers to the local vector, so it must be removed before the test returns.
    Device::SetUrlOpener({});
}

TEST(Device, OpenUrlWithoutADisplayIsLoggedWithSecretsRedacted) {
    // Copied into strings before the variables are unset, because a pointer from getenv may not
    // survive a change of the environment. An empty value is treated like a missing one when
    // restoring.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    LogCapture log;
    // With neither display variable set the call still reports success, and the log line is what
    // remains of it.
    EXPECT_TRUE(Device::OpenUrl("https://example.org/update?token=abc123&x=1"));
    // The token's value is masked while its name and the harmless parameter stay readable.
    EXPECT_NE(log.Text().find("https://example.org/update?token=***&x=1"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("abc123"), std::string::npos);
    EXPECT_TRUE(Device::OpenMailUrl("mailto:ann@example.org?subject=s"));
    EXPECT_EQ(log.Text().find("ann@example.org"), std::string::npos) << "a mail address is never logged";
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST(Device, ClipboardShareQuitVibrationPermissionsAndKeepAwake) {
    Device::SetClipboardText("room K7Q2");
    EXPECT_EQ(Device::GetClipboardText(), "room K7Q2");
    {
        LogCapture log;
        Device::ShareText("Join me", "https://example.org/invite/K7Q2", "com.example.chat");
        // The link goes to the clipboard; the message is looked for in the log.
        EXPECT_EQ(Device::GetClipboardText(), "https://example.org/invite/K7Q2");
        EXPECT_NE(log.Text().find("Join me"), std::string::npos);
    }
    std::string windowClipboard;
    Device::SetClipboardBackend([&](const std::string& t) { windowClipboard = t; }, [&] { return windowClipboard; });
    Device::SetClipboardText("to the window");
    EXPECT_EQ(windowClipboard, "to the window");
    // Empty functions take the backend out again before windowClipboard, which it refers to, goes
    // out of scope.
    Device::SetClipboardBackend({}, {});
    EXPECT_FALSE(Device::IsPackageInstalled("com.example.chat"));

    int quits = 0;
    Device::SetQuitHandler([&] { ++quits; });
    // Nothing here resets the flag after Quit, so this check relies on no earlier Quit in the same
    // process.
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Device::QuitRequested());
    Device::SetQuitHandler({});

    // The request is clamped to 0 through 5000 and the clamped value is returned: -5 gives 0, 40
    // stays, 999999 gives 5000.
    for (auto [asked, done] : {std::pair{-5LL, 0}, {40LL, 40}, {999999LL, 5000}})
        EXPECT_EQ(Device::Vibrate(asked), done);

    bool granted = false;
    Device::RequestPermission("android.permission.RECORD_AUDIO", [&](bool g) { granted = g; });
    // The callback must have run before RequestPermission returned, since its result is read at
    // once.
    EXPECT_TRUE(granted);
    EXPECT_TRUE(Device::HasPermission("android.permission.CAMERA"));
    Device::SetPermissionDeniedForTests("android.permission.CAMERA", true);
    EXPECT_FALSE(Device::HasPermission("android.permission.CAMERA"));
    Device::RequestPermission("android.permission.CAMERA", [&](bool g) { granted = g; });
    EXPECT_FALSE(granted);
    // A denial applies to the named permission and leaves others granted.
    EXPECT_TRUE(Device::HasPermission("android.permission.RECORD_AUDIO"));
    Device::SetPermissionDeniedForTests("android.permission.CAMERA", false);
    EXPECT_TRUE(Device::HasPermission("android.permission.CAMERA"));

    std::vector<bool> awake;
    Device::SetKeepAwakeBackend([&](bool on) { awake.push_back(on); });
    Device::SetKeepAwake(true);
    EXPECT_TRUE(Device::KeepAwake());
    Device::SetKeepAwake(false);
    EXPECT_EQ(awake, (std::vector<bool>{true, false}));
    Device::SetKeepAwakeBackend({});
}

TEST(LaunchIntent, TakesDeepLinksAndExtrasFromTheCommandLine) {
    LaunchIntent intent;
    // Values may follow as the next argument or after "=", and options meant for others are passed
    // over. The first "=" inside an extra ends its name, so "statsMsg=a=b" stores "a=b".
    auto status = intent.ParseCommandLine({"korvel", "--data-dir", "/x", "--deep-link",
                                           "korvel://open/private_room?deep_link_value=AB1CD2EF&x=1", "--intent-extra",
                                           "notifId=7", "--intent-extra=statsMsg=a=b", "--headless"});
    ASSERT_TRUE(status) << status.Message();
    EXPECT_EQ(intent.GetData(), "korvel://open/private_room?deep_link_value=AB1CD2EF&x=1");
    EXPECT_EQ(intent.GetDataHost(), "open");
    EXPECT_EQ(intent.GetDataPath(), "/private_room");
    EXPECT_EQ(intent.GetDataQuery(), "deep_link_value=AB1CD2EF&x=1");
    EXPECT_EQ(intent.GetIntExtra("notifId", -1), 7);
    EXPECT_EQ(intent.GetStringExtra("statsMsg"), "a=b");
    // Text that is not a number yields the caller's default, just as a missing extra does.
    EXPECT_EQ(intent.GetIntExtra("statsMsg", -1), -1);
    EXPECT_EQ(intent.GetIntExtra("missing", -1), -1);
    EXPECT_FALSE(intent.GetStringExtra("isProcessed"));
    intent.PutExtra("isProcessed", "true");
    EXPECT_EQ(intent.GetStringExtra("isProcessed"), "true");
    intent.SetData("");
    EXPECT_EQ(intent.GetDataPath(), "");

    // An option without its value, an extra without "=", and an extra with an empty name.
    for (auto bad :
         {std::vector<std::string>{"--deep-link"}, {"--intent-extra", "novalue"}, {"--intent-extra", "=v"}}) {
        LaunchIntent other;
        EXPECT_FALSE(other.ParseCommandLine(bad)) << bad.back();
    }
}
