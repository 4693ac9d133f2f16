/*
 * Tests the voice chat facade `AVTalk` from creation to shutdown, with providers that pass their
 * calls to an in-memory `VoiceChatStandIn`. A call goes from the facade to its current provider
 * and on to the engine, and the tests then read the engine's channel, user, mutes and call log.
 * Where the facade refuses or skips something, the evidence is an exception or a captured log
 * line. The facade is one process-wide object, so the fixture shuts it down before and after a
 * test, and references to it must not outlive a shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/device/Device.h"
#include "platform/vendors/VoiceChatStandIn.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/AVTalk.h"
#include "tests/sdk/base/LogCapture.h"

namespace {

using platform::vendors::VoiceChatStandIn;
using QZ::AVProviderType;
using QZ::AVTalk;
using QZ::ChannelProfile;

/// A provider over the stand-in engine.
class StandInProvider : public QZ::IAVTalkProvider {
public:
    explicit StandInProvider(AVProviderType type)
        : type_(type), engine_(std::make_shared<VoiceChatStandIn>(QZ::AVProviderTypeName(type))) {}
    // Keeps the video flag as well as passing it on, so a test can see what the facade asked for.
    // Leaving does not clear the flag; the next join overwrites it.
    void JoinChannel(ChannelProfile& profile) override {
        joinedVideo = profile.videoEnabled;
        engine_->Join(profile.channelName, profile.audioEnabled, profile.videoEnabled);
    }
    void LeaveChannel() override { engine_->Leave(); }
    void DestroyEngine() override { engine_->Destroy(); }
    // The `std::any` holds a `shared_ptr<VoiceChatStandIn>`, and a `std::any_cast` must name the
    // held type exactly. That is why asking the facade for a `std::string` engine ends in
    // `std::bad_any_cast`.
    std::any GetEngineInternal() override { return engine_; }
    void setPid(const std::string& pid) override { engine_->SetUser(pid); }
    void Mute(const std::string& pid) override { engine_->Mute(pid); }
    void UnMute(const std::string& pid) override { engine_->UnMute(pid); }
    AVProviderType GetProviderType() override { return type_; }

    VoiceChatStandIn& engine() { return *engine_; }
    bool joinedVideo = false;

private:
    AVProviderType type_;
    std::shared_ptr<VoiceChatStandIn> engine_;
};

class AVTalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZLogger::Init(0);
        AVTalk::ShutdownIfExists();
    }
    void TearDown() override {
        AVTalk::ShutdownIfExists();
        QZLogger::ResetForTests();
    }
    // An empty vendor leaves the provider key out altogether instead of storing an empty value.
    // The join tests rely on this to tell a missing vendor from an unknown one.
    static ChannelProfile Channel(const std::string& name, const std::string& vendor) {
        ChannelProfile profile;
        profile.channelName = name;
        if (!vendor.empty()) profile.channelKeys[ChannelProfile::KEY_PROVIDER] = vendor;
        return profile;
    }

    // As a member it is built before `SetUp()` and destroyed after `TearDown()`, so it spans
    // logger start-up, the test and the final shutdown.
    korvel::test::LogCapture log;
};

TEST_F(AVTalkTest, InitKeepsOneFacadeWithTheLatestIdAndHandsItToTheProvider) {
    AVTalk::Init("p1");
    AVTalk::Init("p2");
    ASSERT_NE(AVTalk::Get(), nullptr);
    EXPECT_EQ(AVTalk::Get()->pid(), "p2");
    EXPECT_EQ(log.Count("AVTalk Pid set : "), 2);
    // `Init` with only an id makes a facade without a provider. The queries must then answer with
    // "nothing" (false, nullopt, null) and not throw.
    EXPECT_FALSE(AVTalk::Get()->isInited());
    EXPECT_EQ(AVTalk::Get()->GetCurrentProviderType(), std::nullopt);
    EXPECT_EQ(AVTalk::Get()->GetEngineInternal<VoiceChatStandIn>(), nullptr);

    AVTalk::ShutdownIfExists();
    EXPECT_EQ(AVTalk::Get(), nullptr);
    AVTalk::ShutdownIfExists();  // nothing to shut down
    auto provider = std::make_shared<StandInProvider>(AVProviderType::Agora);
    AVTalk& talk = AVTalk::Init(provider, std::nullopt, "p3");
    EXPECT_TRUE(log.Contains("Using temp sdk id, didn't provide"));
    EXPECT_TRUE(talk.isInited());
    EXPECT_EQ(provider->engine().user(), "p3");
    EXPECT_EQ(talk.GetEngineInternal<VoiceChatStandIn>().get(), &provider->engine());
    EXPECT_THROW(talk.GetEngineInternal<std::string>(), std::bad_any_cast);

    // The second `Init` passes a provider of another type, which is dropped, but its id still
    // counts: the first engine's user changes from "p3" to "p4".
    AVTalk::Init(std::make_shared<StandInProvider>(AVProviderType::Vivox), std::string("app"), "p4");
    EXPECT_TRUE(log.Contains("AVTalk already instantiated."));
    EXPECT_EQ(talk.GetCurrentProviderType(), AVProviderType::Agora);  // the first provider stays
    EXPECT_EQ(provider->engine().user(), "p4");

    // The test's own `shared_ptr` keeps the engine alive past the shutdown, so `destroyed()` can
    // still be read. `talk` must not be used from here on.
    AVTalk::ShutdownIfExists();  // the app quits
    EXPECT_TRUE(provider->engine().destroyed());
    EXPECT_EQ(AVTalk::Get(), nullptr);
}

TEST_F(AVTalkTest, AProviderWithoutAnyGivenIsLogged) {
    AVTalk& talk = AVTalk::Init(nullptr, std::string("app"), "p1");
    EXPECT_TRUE(log.Contains("No Provider found for AVTalk, not initializing.."));
    EXPECT_FALSE(talk.isInited());
    ChannelProfile profile = Channel("room", "Agora");
    EXPECT_THROW(talk.JoinChannel(profile), std::logic_error);
    // The brackets are empty although the profile names a vendor. When a provider is set but does
    // not match, as in the next test, they hold the channel's vendor.
    EXPECT_TRUE(log.Contains("AVTalk provider not available for Provider : []"));
    EXPECT_THROW(talk.Mute("p2"), std::logic_error);
    EXPECT_THROW(talk.UnMute("p2"), std::logic_error);
    // Without a provider, leaving only logs, while joining, muting and unmuting throw
    // `std::logic_error`. A caller may therefore leave at any time.
    talk.LeaveChannel();
    EXPECT_TRUE(log.Contains("Leave channel called but no provider"));
}

TEST_F(AVTalkTest, TheProviderMustServeTheChannelsVendor) {
    AVTalk& talk = AVTalk::Init("p1");
    auto agora = std::make_shared<StandInProvider>(AVProviderType::Agora);
    talk.ResetProvider(agora);

    ChannelProfile byKey = Channel("room-1", "Agora");
    talk.JoinChannel(byKey);
    EXPECT_EQ(agora->engine().channel(), "room-1");
    EXPECT_EQ(byKey.providerType, AVProviderType::Agora);  // read once and kept

    // This profile carries its type from the constructor and has no provider key, so the join must
    // accept a type that is already set without looking for the key.
    ChannelProfile video(AVProviderType::Agora);
    video.channelName = "room-2";
    video.videoEnabled = true;
    talk.JoinChannel(video);  // the permissions are asked for, not awaited
    EXPECT_TRUE(agora->joinedVideo);

    ChannelProfile vivox = Channel("room-3", "Vivox");
    EXPECT_THROW(talk.JoinChannel(vivox), std::logic_error);
    EXPECT_TRUE(log.Contains("AVTalk provider not available for Provider : [Vivox]"));
    // The refused join must not disturb the running call: the engine is still in "room-2" from the
    // join before.
    EXPECT_EQ(agora->engine().channel(), "room-2");

    // The two bad vendors fail differently: a profile without the key gives `std::out_of_range`, a
    // key whose text names no known type gives `std::invalid_argument`.
    ChannelProfile none = Channel("room-4", "");
    EXPECT_THROW(talk.JoinChannel(none), std::out_of_range);
    ChannelProfile unknown = Channel("room-5", "Other");
    EXPECT_THROW(talk.JoinChannel(unknown), std::invalid_argument);

    talk.Mute("p2");
    EXPECT_TRUE(agora->engine().IsMuted("p2"));
    talk.UnMute("p2");
    EXPECT_FALSE(agora->engine().IsMuted("p2"));
    talk.LeaveChannel();
    EXPECT_EQ(agora->engine().channel(), "");
}

TEST_F(AVTalkTest, AJoinAsksForEachDeniedPermissionItNeedsAndStillJoinsAtOnce) {
    AVTalk& talk = AVTalk::Init("p1");
    auto agora = std::make_shared<StandInProvider>(AVProviderType::Agora);
    talk.ResetProvider(agora);
    const std::string mic = AVTalk::RECORD_AUDIO, camera = AVTalk::CAMERA;
    // `denied` is what the device refuses, `audio` and `video` are what the channel wants, and
    // `asked` is the expected requests. The vectors are compared in order, so the microphone must
    // be asked for before the camera.
    struct Case {
        std::vector<std::string> denied;
        bool audio, video;
        std::vector<std::string> asked;
    };
    // A request needs both a denied permission and a channel that uses it. In the fourth row both
    // are denied, but audio and video are off, so nothing is asked; in the last row both are
    // wanted and already granted.
    const Case cases[] = {
        {{camera}, true, true, {camera}},  {{mic}, true, false, {mic}}, {{mic, camera}, true, true, {mic, camera}},
        {{mic, camera}, false, false, {}}, {{}, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.size());
        // Sets both permissions in each round, denied or not, so that a denial from the previous
        // row does not carry over.
        for (const auto& permission : {mic, camera})
            platform::Device::SetPermissionDeniedForTests(
                permission, std::find(c.denied.begin(), c.denied.end(), permission) != c.denied.end());
        ChannelProfile profile(AVProviderType::Agora);
        profile.channelName = "room";
        profile.audioEnabled = c.audio;
        profile.videoEnabled = c.video;
        // A fresh capture for each row, so only the requests of this one join are counted.
        korvel::test::LogCapture asks;
        talk.JoinChannel(profile);
        std::vector<std::string> asked;
        // "Permission denied: " is 19 characters long, so cutting at `at + 19` leaves just the
        // permission's name. Lines without that text are skipped.
        for (const auto& line : asks.lines)
            if (const auto at = line.find("Permission denied: "); at != std::string::npos)
                asked.push_back(line.substr(at + 19));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(asks.Count("Permission granted: "), 0);  // a granted permission is not asked for
        EXPECT_EQ(agora->engine().channel(), "room");      // the answers are not awaited
        EXPECT_EQ(agora->joinedVideo, c.video);
        talk.LeaveChannel();
    }
    // The denials belong to the device and not to the fixture, so they are lifted here for the
    // tests that follow.
    for (const auto& permission : {mic, camera}) platform::Device::SetPermissionDeniedForTests(permission, false);
}

TEST_F(AVTalkTest, AProviderOfAnotherTypeShutsTheOldOneDownAndOneOfTheSameTypeDoesNot) {
    AVTalk& talk = AVTalk::Init("p1");
    auto first = std::make_shared<StandInProvider>(AVProviderType::Agora);
    auto same = std::make_shared<StandInProvider>(AVProviderType::Agora);
    auto other = std::make_shared<StandInProvider>(AVProviderType::Vivox);
    talk.ResetProvider(first);
    talk.ResetProvider(same);
    EXPECT_FALSE(first->engine().destroyed());  // left running
    talk.ResetProvider(other);
    // The whole log is compared: the replaced engine must leave its channel before it is
    // destroyed, and each happens once. The entries belong to `same`, the provider that was
    // current, not to `first`.
    EXPECT_EQ((std::vector<std::string>{"Leave", "Destroy"}), same->engine().log());
    EXPECT_EQ(talk.GetCurrentProviderType(), AVProviderType::Vivox);
    ChannelProfile vivox = Channel("room", "Vivox");
    talk.JoinChannel(vivox);
    EXPECT_EQ(other->engine().channel(), "room");
}

}  // namespace
