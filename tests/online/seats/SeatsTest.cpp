// The online table's seating, seats, rings, avatar views, presence and emotes in the real scene, driven by the
// room's events as the room raises them, with a recording HUD in place of the scene's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/IKVTableHud.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVUIManagerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::GameManagerMP;
using KorvelMP::KVGameMP;
using KorvelMP::KVPlayerMP;
using mg::common::PlayerDisplayInfo;
using Room = KorvelGameRoom;

// Records what the seating and the seats ask of the HUD, and runs the versus pop's action at once.
class RecordingHud final : public KorvelMP::IKVTableHud {
public:
    // Requests in the order they arrived, each as a word followed by its numbers, such as "glow
    // 0"; tests compare whole strings. Methods with an empty body leave no entry, and the banner
    // and the emote button are kept as flags instead, so a test reads those two as state and not
    // as history.
    std::vector<std::string> calls;
    bool banner = false;
    bool emoteButton = false;
    void Note(std::string s) { calls.push_back(std::move(s)); }
    // Counts entries equal to the whole string, so "glow 1" does not match "glow 10". Each
    // comparison adds 0 or 1.
    int CountOf(const std::string& s) const {
        int n = 0;
        for (const auto& c : calls) n += c == s;
        return n;
    }

    void DoVSAnimIn() override { Note("vsIn"); }
    // The request is noted before its action runs, so whatever the action asks of the HUD comes
    // after "vsPop" in the list. Running it at once takes the pop's own duration out of the
    // timings the tests measure. An empty action is skipped.
    void DoVSScaleUpDown(Action action) override {
        Note("vsPop");
        if (action) action();
    }
    void DoVSAnimOut() override { Note("vsOut"); }
    void SetGlowInAvatar(int index, bool state) override { Note("glow " + std::to_string(index)); }
    void SetDealerIndicator(int index) override { Note("dealer " + std::to_string(index)); }
    void SetDealerIconDisable(int index) override { Note("undealer " + std::to_string(index)); }
    void SetPlayerBideHolderState(bool) override {}
    void SetTrumpButton(bool) override {}
    void SetTrumpSuit(bool) override {}
    void SetMarriageIconState(bool) override {}
    void SetLastHandBtnState(bool) override {}
    void ShowLastHandCardSlot(int seat) override { Note("lastHandSlot " + std::to_string(seat)); }
    void EnablePrivateTableState(bool state) override { banner = state; }
    void SetEmoteBtn(bool state) override { emoteButton = state; }
    bool IsEmoteBtnActive() const override { return emoteButton; }
    // Answers from a flag that nothing in these tests raises, and SetDisconnectionPanel has an
    // empty body here, so with this HUD the table behaves as it does while the reconnect panel is
    // closed.
    bool IsReconnectPanelActive() const override { return reconnectPanel; }
    void UnexpectedForceLeave(bool) override { Note("leave"); }
    void ForceLeaveGame() override { Note("forceLeave"); }
    void SetChallengePanel(int score, int indexPool) override {
        Note("challenge " + std::to_string(score) + " " + std::to_string(indexPool));
    }
    void DisableChallengePanel(bool) override { Note("challengeOff"); }
    void HideTrumpPanel() override { Note("trumpPanelOff"); }
    void AnnounceSeventhCard(Action) override { Note("seventh"); }
    // The continuation is called straight away, whereas AnnounceSeventhCard above drops the action
    // it is given: with this HUD a step that waits for the announcement does not go on, while one
    // that waits for the panel does.
    void SetSeventhCardInPanel(int value, KorvelMP::KVCardType, Action done) override {
        Note("seventhPanel " + std::to_string(value));
        if (done) done();
    }
    // There is no card view to hand back, so callers get null. The note keeps the value and the
    // suit's enum number.
    KorvelMP::KVCardVisualMP* SetTrumpCard(const KorvelMP::KVCardMP& card) override {
        Note("trumpCard " + std::to_string(card.Value) + " " + std::to_string(static_cast<int>(card.CardType)));
        return nullptr;
    }
    void ShowMarriageIcon(int index) override { Note("pairIcon " + std::to_string(index)); }
    void UpdateMarriagePanelStatus(const std::string& one, const std::string& two) override { Note(one + " / " + two); }
    void SetTrumpGlow() override {}
    void SetSettingButtonState(bool) override {}
    void SetLastHandPanel(const std::vector<mg::common::PlayedCard>&, int) override {}
    // The sound flag becomes a suffix, which lets the score test tell a live deal's end ("ours 2
    // sound") from a restored one ("ours 2"). The other two flags are not recorded.
    void SetNorthTeamPointInUI(int score, bool, bool sound, bool) override {
        Note("ours " + std::to_string(score) + (sound ? " sound" : ""));
    }
    void SetSouthTeamPointInUI(int score, bool, bool sound, bool) override {
        Note("theirs " + std::to_string(score) + (sound ? " sound" : ""));
    }
    void SetFinalScoreBoard(int, int, int) override {}
    void SetDisconnectionPanel(bool, const std::string&) override {}

    bool reconnectPanel = false;
};

// Loads the real table scene without a server and swaps in the recording HUD. Tests raise the
// room's static events and then read the seats through the scene's singletons. Local seats count
// from the device, with 0 the device at the bottom and 2 its partner; global seats are positions
// in the room's list.
class Seats : public TableSessionFixture {
protected:
    void SetUp() override {
        TableSessionFixture::SetUp();
        // No game server: the seats are driven through the room's events alone.
        QZ::ConfigFile::SetOverrideText(R"({"Korvel":{"GameServerUrl":""}})");
        QZ::ConfigFile::ResetForTests();
        Korvel_MG::ResetConfigForTests();
        // "default" is the code of a public table here; the join test shows another code turning
        // the private banner on. The code is static, hence set back again in TearDown.
        RoomJoin::RoomCode = "default";
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        // The first entry of each list is the device's own look: the avatar test finds picture 503
        // and frame 4 at local seat 0.
        looks.AvatarUsing = {503, 1, 2, 3};
        looks.FrameUsing = {4, 5, 6, 7};
        // The builder has to be registered under the name before LoadScene asks for it. The step
        // after the load gives the scene a frame to come up before the HUD is swapped and the
        // singletons are checked.
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
        Step();
        // The recording HUD stands in for the scene's, so that each call can be checked.
        KorvelMP::IKVTableHud::Install(&hud);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests and the two
        // accessors below can dereference these singletons without checking them again.
        ASSERT_TRUE(GameManagerMP::Instance);
        ASSERT_TRUE(KVGameMP::instance);
    }
    // The HUD is a member of this fixture, so it must be uninstalled before the fixture is
    // destroyed; otherwise the table would be left with a dangling pointer.
    void TearDown() override {
        KorvelMP::IKVTableHud::Uninstall(&hud);
        RoomJoin::RoomCode = "default";
        TableSessionFixture::TearDown();
    }
    static KVPlayerMP& Seat(int local) { return *KVGameMP::instance->SeatAt(local); }
    static GameManagerMP& Manager() { return *GameManagerMP::Instance; }
    // The room's list with the device "p1" at global seat `own`, `count` players long.
    static std::vector<PlayerDisplayInfo> Players(int own, int count) {
        // The others are numbered in list order, skipping the device: Players(1, 4) gives o1, p1,
        // o2, o3, and Players(4, 5) gives o1, o2, o3, o4, p1.
        std::vector<PlayerDisplayInfo> list;
        for (int g = 0, other = 1; g < count; ++g) {
            PlayerDisplayInfo p;
            if (g == own) {
                p.pid = "p1";
                p.name = "Me Myself";
            } else {
                // Pid and name share one number: the pid reads it and the name's line steps it
                // afterwards. With the two lines swapped, "o2" would be paired with "Other 1".
                p.pid = "o" + std::to_string(other);
                p.name = "Other " + std::to_string(other++) + " Person";
            }
            list.push_back(p);
        }
        return list;
    }
    // The last entry is passed as the player who has just joined. The list must not be empty,
    // since back() on an empty vector is undefined.
    static void Join(const std::vector<PlayerDisplayInfo>& list) {
        Room::OnPlayerRoomJoinUpdateInfo.Raise(list.back(), list);
    }

    RecordingHud hud;
};

TEST_F(Seats, EveryGlobalSeatOfTheDeviceSeatsItAtTheBottomWithThePartnerAcross) {
    // The four seatings follow one another in the same scene, so each round also checks that the
    // previous round's pids, indices and teams are overwritten.
    for (int own = 0; own < 4; ++own) {
        SCOPED_TRACE("device at global seat " + std::to_string(own));
        const auto list = Players(own, 4);
        Join(list);
        EXPECT_EQ(Manager().myClientGlobalIndex, own);
        for (int g = 0; g < 4; ++g) {
            const int local = GameManagerMP::GlobalToLocalPos(g, own);
            // In C++ the remainder keeps the sign of the dividend, hence the added 4. For g = 0
            // and own = 3: -3 % 4 is -3, plus 4 is 1, so global 0 sits at local 1.
            EXPECT_EQ(local, ((g - own) % 4 + 4) % 4);
            EXPECT_EQ(Seat(local).myPid, list[static_cast<std::size_t>(g)].pid);
            EXPECT_EQ(Seat(local).MyGlobalIndex(), g);
            // Teams go by the parity of the global seat, not by the view from the device: globals
            // 0 and 2 are north, 1 and 3 south. Local 1 is therefore south for a device at global
            // 0 and north for one at global 1.
            EXPECT_EQ(Seat(local).isNorthTeam, g % 2 == 0);
        }
        EXPECT_EQ(Seat(0).myPid, "p1");
        for (int l = 0; l < 4; ++l) {
            // Partners sit two places apart, and the modulo wraps the upper half: the partner of
            // local 3 is (3 + 2) % 4 = 1.
            EXPECT_EQ(Seat(l).partnerIndex, (l + 2) % 4);
            EXPECT_EQ(Seat(l).GetPartnerPid(l), Seat((l + 2) % 4).myPid);
        }
        // The ring keeps the first word of the name.
        EXPECT_EQ(Seat(1).AvatarLoaderMp->AvatarName->text(), "Other");
        EXPECT_EQ(Seat(0).AvatarLoaderMp->AvatarName->text(), "Me");
    }
    // The Part's example: the device at global 2 puts globals 0..3 at locals 2, 3, 0, 1.
    EXPECT_EQ(GameManagerMP::GlobalToLocalPos(0, 2), 2);
    EXPECT_EQ(GameManagerMP::GlobalToLocalPos(1, 2), 3);
    EXPECT_EQ(GameManagerMP::GlobalToLocalPos(3, 2), 1);
}

TEST_F(Seats, JoinUpdatesShowThePrivateBannerUntilFourSitAndCloseTheIntroOnlyThen) {
    RoomJoin::RoomCode = "ABCD1234";
    // With the device at global 0, global and local seats have the same number. The list grows by
    // one each round, as when players arrive one after another, and three are still too few to
    // close the intro.
    for (int count = 1; count <= 3; ++count) {
        Join(Players(0, count));
        EXPECT_TRUE(hud.banner) << count;
        EXPECT_TRUE(Room::isPrivateTable);
    }
    EXPECT_EQ(hud.CountOf("vsPop"), 0);
    EXPECT_TRUE(hud.emoteButton);
    EXPECT_EQ(hud.CountOf("glow 0"), 3);  // every update lights every listed seat
    EXPECT_EQ(Seat(3).myPid, "");         // global 3 not yet listed
    EXPECT_TRUE(Seat(3).AvatarLoaderMp->loading->activeSelf());
    EXPECT_FALSE(Seat(1).AvatarLoaderMp->loading->activeSelf());

    // The fourth player completes the table: the banner goes and the pop is asked for exactly
    // once. This HUD runs the pop's action immediately, so the closing is measured from this join:
    // not yet at 1.05 s, done by 2.05 s.
    Join(Players(0, 4));
    EXPECT_FALSE(hud.banner);
    EXPECT_EQ(hud.CountOf("vsPop"), 1);
    EXPECT_EQ(hud.CountOf("vsOut"), 0);
    RunFor(1.05);
    EXPECT_EQ(hud.CountOf("vsOut"), 0);
    RunFor(1.0);
    EXPECT_EQ(hud.CountOf("vsOut"), 1);

    RoomJoin::RoomCode = "default";
    // Back on the public code, two players leave the table just as unfilled as before and still no
    // banner shows: the room's code decides it together with the count.
    Join(Players(0, 2));
    EXPECT_FALSE(hud.banner);
    EXPECT_FALSE(Room::isPrivateTable);
}

TEST_F(Seats, AListLongerThanFourSeatsOnlyTheFirstFourAndADeviceBeyondThemIsNotSeated) {
    Join(Players(1, 4));
    ASSERT_EQ(Manager().myClientGlobalIndex, 1);
    // Players(1, 5) puts o4 at position 4. Folding that position into the four seats would give (4
    // - 1) % 4 = 3 and drop o4 onto local seat 3, which the loop below rules out.
    auto list = Players(1, 5);
    Join(list);
    EXPECT_EQ(Manager().myClientGlobalIndex, 1);
    for (int l = 0; l < 4; ++l) EXPECT_NE(Seat(l).myPid, "o4") << l;

    // The device listed only at a fifth position keeps its last seat.
    auto late = Players(4, 5);
    // The list is now o1, o2, o3, o4, p1, so the device stands at position 4, outside the seats.
    // The first four are still placed from the old viewpoint, global 1, which puts o2 and not the
    // device at the bottom.
    Join(late);
    EXPECT_EQ(Manager().myClientGlobalIndex, 1);
    EXPECT_EQ(Seat(0).myPid, "o2");  // global 1 is still shown at the bottom

    // Two entries more than there are seats, with no pid filled in: an entry's position is its
    // global seat, and positions 4 and 5 must be passed over. The check on local 1, which is
    // global 2, looks at one of the entries that do have a seat.
    std::vector<mg::common::PlayerInfo> info(6);
    for (std::size_t g = 0; g < info.size(); ++g)
        info[g].playerDetails = mg::common::PlayerDetailsToShow{"", "", 502, 1};
    Room::OnPlayerInfo.Raise(info);  // no seat beyond 3 is touched
    EXPECT_TRUE(KVGameMP::instance->AvatarAt(1)->isOldAvaterActive);
}

TEST_F(Seats, AvatarsFollowTheServerExceptOnTheDevicesSeat) {
    Join(Players(0, 4));
    KorvelMP::AvatarUIMP& me = *KVGameMP::instance->AvatarAt(0);
    KorvelMP::AvatarUIMP& right = *KVGameMP::instance->AvatarAt(1);
    EXPECT_TRUE(me.isOldAvaterActive);  // the device's own choice: picture 3
    EXPECT_EQ(me.AvatarImage->sprite, "avatar/503");
    EXPECT_EQ(me.usingFrameIndex, 4);

    mg::common::SAvatarInfo msg;
    msg.playerPid = "p1";
    msg.avatarIndex = 3;
    msg.frameIndex = 2;
    // This names the device itself. Its look comes from its own stored choice, so index 3 and
    // frame 2 must not replace picture 503 and frame 4.
    Room::OnMsgSetPlayerAvatarFrame.Raise(msg);
    EXPECT_TRUE(me.isOldAvaterActive);
    EXPECT_EQ(me.usingFrameIndex, 4);

    // The same looks sent for another pid do apply. Index 3 is not a picture avatar, so the
    // picture flag goes off and the frame objects change over with it: the new one on, the old one
    // off.
    msg.playerPid = "o1";
    Room::OnMsgSetPlayerAvatarFrame.Raise(msg);
    EXPECT_FALSE(right.isOldAvaterActive);
    EXPECT_EQ(right.usingFrameIndex, 2);
    EXPECT_TRUE(right.newProfileFrameTop->gameObject()->activeSelf());
    EXPECT_FALSE(right.oldProfileFrame->gameObject()->activeSelf());

    // Going back to a picture must swap the two frame objects again: 502 belongs with the old
    // frame's object, and frame 1 appears there.
    right.LoadAvatar(502);
    right.LoadFrame(1);
    EXPECT_TRUE(right.isOldAvaterActive);
    EXPECT_EQ(right.AvatarImage->sprite, "avatar/502");
    EXPECT_TRUE(right.oldProfileFrame->gameObject()->activeSelf());
    EXPECT_FALSE(right.newProfileFrameTop->gameObject()->activeSelf());
    // A frame index of -1 means no frame: the object that showed the last one is hidden instead of
    // keeping it.
    right.LoadFrame(-1);
    EXPECT_FALSE(right.oldProfileFrame->gameObject()->activeSelf());

    KorvelMP::AvatarUIMP& top = *KVGameMP::instance->AvatarAt(2);
    // The look goes from the view the call is made on to the one passed in, so picture 502, loaded
    // on the right seat, turns up on the partner's view.
    right.SetAvatarToTopBidder(&top);
    EXPECT_TRUE(top.isOldAvaterActive);
    EXPECT_EQ(top.AvatarImage->sprite, "avatar/502");
}

TEST_F(Seats, TheRingShowsBidsAndTheStarAndMovesToItsRest) {
    auto& ring = *Seat(2).AvatarLoaderMp;
    // 16 is the lowest bid shown as a number here; 15 and -1 both read "PASS", so a missing bid
    // needs no text of its own.
    for (auto [bid, text] : std::vector<std::pair<int, std::string>>{{15, "PASS"}, {16, "16"}, {-1, "PASS"}}) {
        ring.SetBid(bid);
        EXPECT_EQ(ring.playerBidHolderTxt->text(), text);
    }
    ring.SetHighestBidValue(24);
    EXPECT_TRUE(ring.star->activeSelf());
    // The number is read from the star's first child, so the order of the star's children in the
    // scene matters to this check.
    EXPECT_EQ(ring.star->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(), "24");
    ring.DisableStarObj();
    EXPECT_FALSE(ring.star->activeSelf());
    EXPECT_EQ(KorvelMP::KVAvatarLoaderMP::FirstWord("  Ana\u00a0Maria Lopez"), "Ana");
    EXPECT_EQ(KorvelMP::KVAvatarLoaderMP::FirstWord(" \t "), "");

    // The rings move over time, so the scales are read after 2.5 s and with a small tolerance. The
    // device's own ring rests at 1.0 and the other three at 1.2.
    Manager().Move();
    RunFor(2.5);
    for (int l = 0; l < 4; ++l) {
        const auto* t = Seat(l).AvatarLoaderMp->transform();
        EXPECT_NEAR(t->localScale().x, l == 0 ? 1.0f : 1.2f, 1e-3) << l;
    }
}

TEST_F(Seats, EmotesShowOnTheSendersSeatForASecondAndBadNumbersShowNothing) {
    Join(Players(0, 4));
    KVPlayerMP& partner = Seat(2);
    mg::common::SEmoteMsg msg;
    // The sender's pid picks the seat, and the chosen emote travels as text that is read as an
    // index into emoteList.
    msg.srcPid = partner.myPid;
    msg.emoteSelected = "3";
    Room::OnEmoteClick.Raise(msg);
    EXPECT_TRUE(partner.emote->activeSelf());
    for (std::size_t i = 0; i < partner.emoteList.size(); ++i) EXPECT_EQ(partner.emoteList[i]->activeSelf(), i == 3);
    EXPECT_FALSE(Seat(1).emote->activeSelf());

    // A second emote half a second later shows at once; the first one's step still hides its entry and the
    // container a second after the first began.
    RunFor(0.5);
    msg.emoteSelected = "1";
    Room::OnEmoteClick.Raise(msg);
    EXPECT_TRUE(partner.emoteList[1]->activeSelf());
    EXPECT_FALSE(partner.emoteList[3]->activeSelf());
    // This is 1.05 s after the first emote and 0.55 s after the second. The container is already
    // off, though the second emote's own second ends at 1.5 s; the next wait, to 1.55 s, goes past
    // that and finds its entry off too.
    RunFor(0.55);
    EXPECT_FALSE(partner.emote->activeSelf());
    RunFor(0.5);
    EXPECT_FALSE(partner.emoteList[1]->activeSelf());

    // Letters, nothing at all, a digit with a letter behind it, a negative index, an index that
    // names no entry, and a number too large for 32 bits. Each must leave the seat as it was, with
    // no exception reaching the room's event.
    for (const char* bad : {"abc", "", "2x", "-1", "5", "99999999999"}) {
        SCOPED_TRACE(bad);
        msg.emoteSelected = bad;
        Room::OnEmoteClick.Raise(msg);
        EXPECT_FALSE(partner.emote->activeSelf());
        for (const auto& e : partner.emoteList) EXPECT_FALSE(e->activeSelf());
    }
}

TEST_F(Seats, LeavesKicksAndTheDealerStar) {
    Join(Players(0, 4));
    KVPlayerMP& left = Seat(3);
    // A copy is needed because the leave empties the seat's own myPid; a reference would change
    // under the event that is being raised with it.
    const std::string pid = left.myPid;
    Room::OnPlayerLeaveUpdate.Raise("nobody");
    EXPECT_EQ(left.myPid, pid);
    Room::OnPlayerLeaveUpdate.Raise(pid);
    EXPECT_EQ(left.myPid, "");
    EXPECT_EQ(left.username, "");
    // An emptied seat has no global index, given as -1, and goes back to the searching look with
    // its loading sign.
    EXPECT_EQ(left.MyGlobalIndex(), -1);
    EXPECT_FALSE(left.isNorthTeam);
    EXPECT_EQ(left.AvatarLoaderMp->AvatarName->text(), "Searching");
    EXPECT_TRUE(left.AvatarLoaderMp->loading->activeSelf());
    // A searching seat is not the one an empty pid names.
    Room::OnPlayerLeaveUpdate.Raise("");
    Room::OnKickPlayer.Raise("");
    EXPECT_EQ(hud.CountOf("leave"), 0);

    // The dealer travels as a pid and is turned into a local seat. The star goes on that seat, and
    // three removals in all are asked for the other seats.
    mg::common::SStartMatch start;
    start.dealerPid = Seat(1).myPid;
    Room::OnStartMatch.Raise(start);
    EXPECT_EQ(Manager().dealerIndex, 1);
    EXPECT_EQ(hud.CountOf("dealer 1"), 1);
    EXPECT_EQ(hud.CountOf("undealer 0") + hud.CountOf("undealer 2") + hud.CountOf("undealer 3"), 3);
    Room::OnReconnectionUpdateDealer.Raise(Seat(2).myPid);
    EXPECT_EQ(Manager().dealerIndex, 2);

    // Only a kick that names the device's own pid makes the table leave; the empty pid raised
    // earlier did not.
    Room::OnKickPlayer.Raise("p1");
    EXPECT_EQ(hud.CountOf("leave"), 1);
}

// The scene's own HUD: no dealer star while the table fills and waits, then only the dealer's.
TEST_F(Seats, TheDealerStarShowsOnlyOnceADealNamesTheDealer) {
    KorvelMP::KVUIManagerMP* real = KorvelMP::KVUIManagerMP::instance.get();
    ASSERT_TRUE(real);
    KorvelMP::IKVTableHud::Install(real);
    // activeInHierarchy also needs every parent to be active, so a star inside a hidden group does
    // not count as shown.
    auto shown = [real] {
        std::vector<int> seats;
        for (int i = 0; i < static_cast<int>(real->dealerIndicators.size()); ++i)
            if (real->dealerIndicators[static_cast<std::size_t>(i)]->activeInHierarchy()) seats.push_back(i);
        return seats;
    };
    ASSERT_EQ(real->dealerIndicators.size(), 4u);
    for (int count = 1; count <= 4; ++count) {
        Join(Players(0, count));
        RunFor(0.6);
        EXPECT_EQ(shown(), std::vector<int>{}) << count;
    }
    // The recording HUD's test saw the intro close within 2.05 s of the fourth join. These 3 s go
    // past that point, so a star lit by the closing itself would be noticed.
    RunFor(3);
    EXPECT_EQ(shown(), std::vector<int>{});

    // The dealers follow one another without a reset between them, so each start must also put out
    // the star of the one before. Seat 0 is included because it is easily mistaken for "no
    // dealer".
    for (int dealer : {1, 3, 0}) {
        mg::common::SStartMatch start;
        start.dealerPid = Seat(dealer).myPid;
        Room::OnStartMatch.Raise(start);
        EXPECT_EQ(shown(), std::vector<int>{dealer});
    }
}

// With picture avatars at every seat nothing moves once the intro has closed: no frame draws anything new.
TEST_F(Seats, AFullTableOfPicturesWaitingForTheDealDrawsNoNewFrame) {
    KorvelMP::IKVTableHud::Install(KorvelMP::KVUIManagerMP::instance.get());
    const auto list = Players(0, 4);
    Join(list);
    std::vector<mg::common::PlayerInfo> info(4);
    // The loop starts at 1: the device's seat keeps its own picture 503, so its entry stays blank.
    // The others get pictures 501 to 503 with frame 2.
    for (std::size_t g = 1; g < info.size(); ++g) {
        info[g].pid = list[g].pid;
        info[g].playerDetails = mg::common::PlayerDetailsToShow{"", "", static_cast<std::int32_t>(500 + g), 2};
    }
    Room::OnPlayerInfo.Raise(info);
    RunFor(6);
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    // Built once before the version is read, so changes left over from the 6 s of settling are not
    // counted against the 90 idle frames below.
    ui.BuildDrawList();
    const std::uint64_t version = ui.version();
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        ui.BuildDrawList();
    }
    EXPECT_EQ(ui.version(), version);
    // An animator left running could change the picture at any later frame, so each one found has
    // to be disabled; its object's name in the message tells which one was not.
    for (auto* animator : engine::FindObjectsOfType<engine::Animator>(false))
        EXPECT_FALSE(animator->isActiveAndEnabled()) << animator->gameObject()->name();
}

TEST_F(Seats, ASeatFollowsItsThirtyEightEventsOnlyWhileEnabled) {
    KVPlayerMP& seat = Seat(1);
    EXPECT_EQ(seat.SubscriptionCount(), 38u);
    // This counts the handlers of the whole event, not just this seat's. A drop of exactly one
    // shows that disabling the seat takes away its own handler and leaves the others in place.
    const std::size_t before = Room::OnEmoteClick.Count();
    seat.gameObject()->SetActive(false);
    EXPECT_EQ(seat.SubscriptionCount(), 0u);
    EXPECT_EQ(Room::OnEmoteClick.Count(), before - 1);
    seat.gameObject()->SetActive(true);
    // The second call changes nothing, and the seat must not subscribe again: doubled handlers
    // would run each event twice on it.
    seat.gameObject()->SetActive(true);
    EXPECT_EQ(seat.SubscriptionCount(), 38u);
    EXPECT_EQ(Room::OnEmoteClick.Count(), before);
}

TEST_F(Seats, TheFirstWaveStartsAfterTheDealerAndADealResetClearsTheTable) {
    Join(Players(0, 4));
    auto* game = KVGameMP::instance.get();
    for (auto [dealer, starter] : std::vector<std::pair<int, int>>{{3, 0}, {1, 2}}) {
        // Each deal starts with empty hands (the deal-end reset clears them).
        for (int seat = 0; seat < 4; ++seat) Seat(seat).ClearLists();
        // The starter is the seat after the dealer, wrapping round: dealer 3 gives (3 + 1) % 4 = 0
        // and dealer 1 gives 2. The index is set directly, without a deal's start.
        Manager().dealerIndex = dealer;
        Manager().IsFirstWaveOfCards = true;
        Room::OnCardDistribution.Raise({{"CLUB", 7}, {"HEART", 14}, {"SPADE", 11}, {"DIAMOND", 9}});
        EXPECT_EQ(game->gameStarterIndex, starter);
        EXPECT_FALSE(Manager().IsFirstWaveOfCards);
        EXPECT_EQ(Manager().deckCards.size(), 4u + 32u);
    }
    // The first wave turned the flag off, so these four are taken as the second: they go to
    // secondSetOfCards and the flag turns on again for the next deal.
    Room::OnCardDistribution.Raise({{"CLUB", 8}, {"HEART", 13}, {"SPADE", 12}, {"DIAMOND", 10}});
    EXPECT_TRUE(Manager().IsFirstWaveOfCards);
    EXPECT_EQ(Manager().secondSetOfCards.size(), 4u);

    // A distribution while the device still holds cards is a second wave.
    Seat(0).distributedCards.push_back(KorvelMP::MakeCard(7, KorvelMP::KVCardType::CLUB));
    // The flag is on at this point and would by itself mean a first wave; the card in the device's
    // hand overrules it. One card in the second set, not five, shows that the set is replaced and
    // not added to.
    Room::OnCardDistribution.Raise({{"CLUB", 9}});
    EXPECT_TRUE(Manager().IsFirstWaveOfCards);
    EXPECT_EQ(Manager().secondSetOfCards.size(), 1u);

    // Values that differ from the reset state are planted first, so that the checks after the
    // reset cannot pass on defaults.
    game->highestBidder = 2;
    game->trumpRevealed = true;
    Seat(2).isHighestBidder = true;
    Seat(2).seventhCardIndex = 4;
    Room::reconnectionFlag = true;
    hud.calls.clear();
    Room::OnStartMatchReset.Raise();
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(hud.CountOf("lastHandSlot " + std::to_string(seat)), 1) << seat;
    EXPECT_EQ(game->highestBidder, -1);
    EXPECT_FALSE(game->trumpRevealed);
    EXPECT_FALSE(Seat(2).isHighestBidder);
    EXPECT_EQ(Seat(2).seventhCardIndex, -1);
    EXPECT_FALSE(Room::reconnectionFlag);
    EXPECT_TRUE(Manager().deckCards.empty());
}

// A restore of the game scores fills the two markers in the deal end's order: the opponents' first when the device
// and the winner are both in the south team.
TEST_F(Seats, TheDealsScoresAndTheirRestoreFillTheMarkersInTheSameOrder) {
    // Both lists hold the expected marker calls in order: `live` for a deal that has just ended,
    // `restored` for the same scores read back from a snapshot.
    struct Case {
        int own, winnerLocal;
        std::vector<std::string> live, restored;
    };
    // North has 2 and south -1 in each case, so a device at global 0 expects "ours 2". For {3, 2}
    // the winner at local 2 is global (3 + 2) % 4 = 1, south like the device, and "theirs" comes
    // first; for {1, 1} the winner is global 2, north, and "ours" does.
    const std::vector<Case> cases = {
        {0, 2, {"ours 2 sound", "theirs -1 sound"}, {"ours 2", "theirs -1"}},
        {0, 1, {"ours 2 sound", "theirs -1 sound"}, {"ours 2", "theirs -1"}},
        {1, 1, {"ours -1 sound", "theirs 2 sound"}, {"ours -1", "theirs 2"}},
        {1, 0, {"theirs 2 sound", "ours -1 sound"}, {"theirs 2", "ours -1"}},
        {3, 2, {"theirs 2 sound", "ours -1 sound"}, {"theirs 2", "ours -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("device at " + std::to_string(c.own) + ", winner at local " + std::to_string(c.winnerLocal));
        Join(Players(c.own, 4));
        // The score markers' calls while `raise` runs.
        auto scoreCalls = [this](auto raise) {
            // Clearing first limits the list to what `raise` causes. Other HUD requests are
            // filtered out while the order of the two markers is kept, since that order is what is
            // compared.
            hud.calls.clear();
            raise();
            std::vector<std::string> out;
            for (const auto& call : hud.calls)
                if (call.starts_with("ours") || call.starts_with("theirs")) out.push_back(call);
            return out;
        };
        const std::string winner = Seat(c.winnerLocal).myPid;
        mg::common::SGameScores scores;
        scores.northTeamPoints = 2;
        scores.southTeamPoints = -1;
        scores.matchWinnerPid = winner;
        EXPECT_EQ(scoreCalls([&] { Room::OnMatchEndPoints.Raise(scores); }), c.live);
        // Time for the live deal's end to run out, so that its later steps do not mix with the
        // restore's calls or with the next case.
        RunFor(2.5);
        // The snapshot names the same numbers differently: northTeamScore here is northTeamPoints
        // in the live message.
        mg::common::SKorvelReconnectMg snapshot;
        snapshot.northTeamScore = 2;
        snapshot.southTeamScore = -1;
        snapshot.winnerPID = winner;
        EXPECT_EQ(scoreCalls([&] { Room::OnReconnectionUpdateScores.Raise(snapshot); }), c.restored);
    }
}

}  // namespace
}  // namespace korvel::test
