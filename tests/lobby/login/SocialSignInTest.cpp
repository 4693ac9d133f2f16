// The social sign-in over the network's stand-in: success with the profile answer, refusal, failed and malformed
// answers, the screenshot post and the invitation; the login menu's buttons.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui/ToastNotification.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "lobby/login/AuthenticationManager.h"
#include "lobby/login/InitialLoginMenu.h"
#include "platform/json/Json.h"
#include "platform/vendors/SocialLoginStandIn.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using IdentityAndSocial::AuthenticationManager;
using platform::json::Tree;
using platform::vendors::SocialGraphResult;
using platform::vendors::SocialLoginStandIn;

// One raise of the login check's event, kept for later checks. A null profile pointer is stored as
// an empty optional, so a test can tell no profile from a blank one.
struct Answer {
    bool success = false;
    std::optional<Profile::ProfileData> data;
};

// Builds a successful graph answer: only the parsed tree is filled in, and the error keeps its
// default. The text must be valid JSON, because the parse result is unwrapped without a check.
SocialGraphResult Graph(const char* json) {
    SocialGraphResult result;
    result.result = platform::json::Parse(json).Value();
    return result;
}

class SocialSignInTest : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        sdk().Reset();
        engine::GameObject* canvas = korvel::test::MakeCanvas("Toasts", 50);
        toast = korvel::test::MakeRect("Toast", canvas, {0, 0, 100, 40})->AddComponent<Korvel::ToastNotification>();
        toast->m_Text =
            korvel::test::MakeRect("Text", toast->gameObject(), {0, 0, 100, 40})->AddComponent<engine::Text>();
        auth = engine::GameObject::Create("Auth")->AddComponent<AuthenticationManager>();
        // The profile arrives as a pointer, so the listener copies what it points to and the tests
        // can read it after the callback has returned. Answers are appended, never replaced, which
        // lets a test notice a second one.
        auth->OnLoggedInCheckComplete.Add([this](bool success, const Profile::ProfileData* data) {
            answers.push_back({success, data ? std::optional(*data) : std::nullopt});
        });
    }
    void TearDown() override {
        sdk().Reset();
        // The dialogs set the time scale to 0. A test that stops at a failed assertion before the
        // dialog closes would otherwise leave time frozen for the next one.
        engine::Time::SetTimeScale(1);
        UiFixture::TearDown();
    }
    static SocialLoginStandIn& sdk() { return SocialLoginStandIn::Shared(); }
    /// The SDK initialised with no player signed in: the check answers false once.
    void Initialise() {
        // The answer comes during the step, not from the call itself. The list is emptied at the
        // end so that a test counts only its own answers. A failed ASSERT here leaves this helper
        // but not the test that called it.
        auth->InitializeFB();
        Step();
        ASSERT_TRUE(sdk().IsInitialized());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].success);
        answers.clear();
    }

    Korvel::ToastNotification* toast = nullptr;
    AuthenticationManager* auth = nullptr;
    std::vector<Answer> answers;
};

TEST_F(SocialSignInTest, ASignInReadsTheProfileAndHandsItOn) {
    Initialise();
    EXPECT_EQ(sdk().activations(), 1);
    sdk().ScriptLogin(true);
    // The answer is scripted under the exact query the component sends. The picture's width and
    // the friends' summary are there to show that additional members do no harm.
    sdk().ScriptGraph(AuthenticationManager::kProfileQuery, Graph(R"({
        "id": "10042", "name": "Abcdefghij Klmnopqrst Uvwxyzab",
        "picture": {"data": {"url": "https://pictures.example/10042.png", "width": 256}},
        "friends": {"data": [{"name": "Mira", "id": "7"}, {"name": "Oto", "id": "9", "extra": 1}],
                    "summary": {"total_count": 2}}})"));
    auth->OnFBLoginRequested();
    EXPECT_EQ(sdk().askedPermissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    // The sign-in dialog covers the game: its time stands still until the dialog closes.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 1));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].success);
    const Profile::ProfileData& data = *answers[0].data;
    EXPECT_EQ(data.Name, "Abcdefghij Klmnopqrst Uv...");  // 30 characters: the first 24 and "..."
    EXPECT_EQ(data.id, "10042");
    EXPECT_EQ(data.picURL, "https://pictures.example/10042.png");
    ASSERT_EQ(data.friends.size(), 2u);
    EXPECT_EQ(data.friends[0].at("name"), "Mira");
    EXPECT_EQ(data.friends[1].at("id"), "9");
    // Friends are kept as whole entries, so a member the game does not ask about survives, and
    // with its number type rather than as text.
    EXPECT_EQ(data.friends[1].at("extra"), 1);
    // The toast stays empty on success, as its text is written only when the sign-in is refused.
    EXPECT_EQ(toast->m_Text->text(), "");
}

TEST_F(SocialSignInTest, ARefusedSignInShowsTheToastAndAnswersFalse) {
    Initialise();
    sdk().ScriptLogin(false);
    auth->OnFBLoginRequested();
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 1));
    EXPECT_FALSE(answers[0].success);
    EXPECT_FALSE(answers[0].data);
    EXPECT_EQ(toast->m_Text->text(), "Facebook login failed !");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Frames keep running after the first answer, so that a late second answer would show up in
    // the count below.
    RunFor(0.5);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(sdk().log().back(), "LogIn public_profile,email,user_friends");  // no profile request followed
}

TEST_F(SocialSignInTest, APlayerSignedInBeforeIsReadAtTheCheck) {
    sdk().SetLoggedIn(true);
    // This covers two looser shapes of the answer. The id is the number 5 and comes out as the
    // text "5", and a friends object with no data list gives an empty list. A profile with no
    // friends member at all is rejected instead, as the malformed cases show.
    sdk().ScriptGraph(AuthenticationManager::kProfileQuery,
                      Graph(R"({"id": 5, "name": "Short", "picture": {"data": {"url": "u"}}, "friends": {}})"));
    auth->InitializeFB();
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 1));
    ASSERT_TRUE(answers[0].success);
    EXPECT_EQ(answers[0].data->Name, "Short");
    EXPECT_EQ(answers[0].data->id, "5");
    EXPECT_TRUE(answers[0].data->friends.empty());
    // Once initialised, the check goes straight to the profile.
    auth->InitializeFB();
    // The second call brings a second answer while the activation count stays at 1, so the SDK is
    // not set up again.
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }, 1));
    EXPECT_EQ(sdk().activations(), 1);
}

TEST_F(SocialSignInTest, AFailedOrMalformedProfileAnswerRaisesNothing) {
    // Each case breaks at a different place: an SDK error with no tree, a missing friends member,
    // a picture that is text where an object is expected, and an array at the top.
    const std::vector<std::pair<const char*, SocialGraphResult>> cases = {
        {"error",
         [] {
             SocialGraphResult r;
             r.error = "(#100) unknown field";
             return r;
         }()},
        {"no friends", Graph(R"({"id": "1", "name": "A", "picture": {"data": {"url": "u"}}})")},
        {"picture as text", Graph(R"({"id": "1", "name": "A", "picture": "u", "friends": {"data": []}})")},
        {"not an object", Graph(R"([1, 2])")},
    };
    // Initialising comes before the player is marked as signed in. In the other order the check
    // itself would ask for the profile before any case is scripted.
    Initialise();
    sdk().SetLoggedIn(true);
    // The list is not cleared between cases, since none of them may add to it. One stray answer
    // would therefore fail the cases after it too, so the first name reported is the one to look
    // at.
    for (const auto& [name, answer] : cases) {
        sdk().ScriptGraph(AuthenticationManager::kProfileQuery, answer);
        auth->LoginApiRequest();
        RunFor(0.2);
        EXPECT_TRUE(answers.empty()) << name;
    }
}

// The limit is 24 characters: a name of exactly 24 is returned whole, while one of 25 becomes 24
// plus three dots, 27 in all. The function is static, so no fixture is needed.
TEST(SocialSignInNames, LongNamesAreCutByCharacters) {
    EXPECT_EQ(AuthenticationManager::ShortName(std::string(24, 'a')), std::string(24, 'a'));
    EXPECT_EQ(AuthenticationManager::ShortName(std::string(25, 'a')), std::string(24, 'a') + "...");
    EXPECT_EQ(AuthenticationManager::ShortName(""), "");
    // Two-byte characters are never split.
    std::string accented;
    // Each pair of bytes is one accented letter in UTF-8, so the string has 30 characters in 60
    // bytes. The cut after 24 characters falls at byte 48; counting bytes instead would keep only
    // 12 letters.
    for (int i = 0; i < 30; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(AuthenticationManager::ShortName(accented), accented.substr(0, 48) + "...");
}

TEST_F(SocialSignInTest, TheScreenshotIsPostedAsAnRgbPng) {
    Initialise();
    sdk().SetLoggedIn(true);
    // Width and height differ, so swapping them in the image header would be noticed.
    engine::Screen::SetSize(90, 160);
    auth->StartRoutine(auth->TakeScreenshotAndPost());
    Step();
    ASSERT_EQ(sdk().posts().size(), 1u);
    const auto& post = sdk().posts()[0];
    EXPECT_EQ(post.path, "me/photos");
    EXPECT_EQ(post.form.fields.at("LUMORA"), "I AM THE WINNER !! Play The Best Card Game, LUMORA.");
    ASSERT_EQ(post.form.files.size(), 1u);
    const auto& file = post.form.files[0];
    EXPECT_EQ(file.field, "image");
    EXPECT_EQ(file.fileName, "InteractiveConsole.png");
    // A PNG starts with an 8-byte signature and a 25-byte header chunk: 4 for length, 4 for type,
    // 13 of data and 4 of checksum. More than 33 bytes means that every offset read below exists
    // and that something follows the header.
    ASSERT_GT(file.bytes.size(), 33u);
    // The signature's first byte is not a letter, so the name is read from bytes 1 to 3.
    EXPECT_EQ(std::string(file.bytes.begin() + 1, file.bytes.begin() + 4), "PNG");
    // PNG stores its numbers with the highest byte first, so a width of 90 is the bytes 0, 0, 0,
    // 90.
    auto be32 = [&](std::size_t at) {
        return int(file.bytes[at]) << 24 | int(file.bytes[at + 1]) << 16 | int(file.bytes[at + 2]) << 8 |
               int(file.bytes[at + 3]);
    };
    // The width starts at 16, after 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    // The height follows 4 bytes later.
    EXPECT_EQ(be32(16), 90);  // the header chunk: width, height, bit depth 8, colour type 2 (RGB)
    EXPECT_EQ(be32(20), 160);
    EXPECT_EQ(file.bytes[24], 8);
    EXPECT_EQ(file.bytes[25], 2);
}

TEST_F(SocialSignInTest, TheInvitationGoesThroughTheRequestDialog) {
    Initialise();
    auth->FacebookGameRequest();
    // Time stops within the call itself and starts again once the dialog has been answered in the
    // next step, as with the sign-in dialog.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    ASSERT_EQ(sdk().requests().size(), 1u);
    const auto& request = sdk().requests()[0];
    EXPECT_EQ(request.message, "Play the best card game in the world ... LUMORA.");
    EXPECT_EQ(request.title, "LUMORA");
    EXPECT_TRUE(request.to.empty());
    EXPECT_TRUE(request.filters.empty());
    EXPECT_TRUE(request.excludeIds.empty());
    EXPECT_EQ(request.data, "");
}

TEST_F(SocialSignInTest, TheLoginMenuGivesItsButtonsTheOpenersActions) {
    engine::GameObject* canvas = korvel::test::MakeCanvas("Login");
    auto* menu = canvas->AddComponent<IdentityAndSocial::InitialLoginMenu>();
    menu->m_Panel = korvel::test::MakeRect("Panel", canvas, {0, 0, 600, 600});
    // The buttons are 80 high and placed 300 apart, so they cannot overlap and each click reaches
    // just one of them.
    auto button = [&](const char* name, float y) {
        engine::GameObject* object = korvel::test::MakeRect(name, menu->m_Panel.get(), {-150, y, 300, 80});
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    };
    menu->m_LoginWithFacebookButton = button("SignIn", 100);
    menu->m_GuestButton = button("Guest", -200);
    menu->m_ErrorText =
        korvel::test::MakeRect("Error", menu->m_Panel.get(), {0, 0, 300, 40})->AddComponent<engine::Text>();
    std::vector<std::string> clicks;
    menu->AddButtonListeners([&] { clicks.push_back("old sign-in"); }, [&] { clicks.push_back("old guest"); });
    // A second registration replaces the first. If the actions piled up, two clicks would leave
    // four entries in the list, the old ones among them.
    menu->AddButtonListeners([&] { clicks.push_back("sign-in"); }, [&] { clicks.push_back("guest"); });
    menu->Show();
    EXPECT_TRUE(menu->m_Panel->activeSelf());
    ASSERT_TRUE(Click(menu->m_LoginWithFacebookButton->gameObject()));
    ASSERT_TRUE(Click(menu->m_GuestButton->gameObject()));
    EXPECT_EQ(clicks, (std::vector<std::string>{"sign-in", "guest"}));
    menu->SetErrorMessage("No connection");
    EXPECT_EQ(menu->m_ErrorText->text(), "No connection");
    menu->Hide();
    EXPECT_FALSE(menu->m_Panel->activeSelf());
    menu->Show();
    // The click still lands on the button, but no action is attached any more. Showing the menu
    // does not bring the actions back, so an opener has to add them again after a hide.
    ASSERT_TRUE(Click(menu->m_GuestButton->gameObject()));
    EXPECT_EQ(clicks.size(), 2u);  // hiding took the actions away
}

}  // namespace
