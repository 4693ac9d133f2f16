/*
 * Runs the social sign-in as a chain of SDK callbacks and, separately, sees to it at start that a
 * lobby or table scene comes up. InitializeFB leads to FBloginCheck, and the sign-in button leads
 * through OnFBLoginRequested to OnLoginResult; with a live session both continue in
 * LoginApiRequest. Its answer is parsed by ReadProfile and raised through OnLoggedInCheckComplete.
 * Having no session raises the event with false, while a failed or incomplete profile answer is
 * only logged. The screenshot post and the invitation do not use the event.
 */
#include "lobby/login/AuthenticationManager.h"

#include "app/shell/LoadingScreen.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/ToastNotification.h"
#include "engine/core/Bind.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "lobby/login/LobbyLoader.h"
#include "platform/vendors/Joined.h"

namespace IdentityAndSocial {

namespace {

using platform::json::Tree;
using platform::vendors::SocialLoginStandIn;

bool Contains(const std::string& text, const char* mark) {
    return text.find(mark) != std::string::npos;
}

std::string TextAt(const Tree& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string() : platform::json::ScalarText(*it);
}

}  // namespace

bool LobbyOrTableLoaded() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
        // The mark may stand anywhere in the scene's name, and one matching scene is enough.
        if (Contains(name, Korvel::SceneLoader::kTableMark) || Contains(name, Korvel::SceneLoader::kLobbyMark))
            return true;
    }
    return false;
}

void AuthenticationManager::Awake() {
    instance.Claim(this);
}

void AuthenticationManager::OnDestroy() {
    instance.Release(this);
}

void AuthenticationManager::Start() {
    if (!LobbyOrTableLoaded()) {
        LOBBY::LobbyLoader::LoadLobby();
        return;
    }
    // No load is started on this path, so the loading screen is cleared here, if there is one.
    if (auto* screen = Korvel::LoadingScreen::instance.get()) {
        screen->ResetLoadingText();
        screen->TransitOut(0);
    }
}

void AuthenticationManager::InitializeFB() {
    auto& sdk = SocialLoginStandIn::Shared();
    // An SDK that is already initialised goes straight to the login check, so OnInitComplete does
    // not run and ActivateApp is not called again from here.
    if (sdk.IsInitialized()) {
        FBloginCheck();
        return;
    }
    sdk.Init(engine::Bind(this, &AuthenticationManager::OnInitComplete),
             engine::Bind(this, &AuthenticationManager::OnHideGame));
}

void AuthenticationManager::OnInitComplete() {
    SocialLoginStandIn::Shared().ActivateApp();
    FBloginCheck();
}

void AuthenticationManager::OnHideGame(bool isGameShown) {
    // Coming back sets the scale to 1, not to whatever it was before the SDK's screen appeared.
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void AuthenticationManager::FBloginCheck() {
    // A live session does not raise the event yet; success is reported only once the profile has
    // arrived.
    if (SocialLoginStandIn::Shared().IsLoggedIn())
        LoginApiRequest();
    else
        OnLoggedInCheckComplete.Raise(false, nullptr);
}

void AuthenticationManager::OnFBLoginRequested() {
    SocialLoginStandIn::Shared().LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                                          engine::Bind(this, &AuthenticationManager::OnLoginResult));
}

void AuthenticationManager::OnLoginResult(const platform::vendors::SocialLoginResult& result) {
    // The SDK's own login state decides, not the result passed in; the result is used only for
    // logging the permissions.
    if (!SocialLoginStandIn::Shared().IsLoggedIn()) {
        // The toast is optional, but the event is raised either way, so listeners still learn that
        // the attempt has ended.
        if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(kLoginFailedToast, true, 1);
        OnLoggedInCheckComplete.Raise(false, nullptr);
        return;
    }
    engine::Debug::Log("AuthenticationManager : granted permissions " +
                       platform::vendors::Joined(result.grantedPermissions, ", "));
    LoginApiRequest();
}

void AuthenticationManager::LoginApiRequest() {
    SocialLoginStandIn::Shared().Get(kProfileQuery, engine::Bind(this, &AuthenticationManager::OnProfileResult));
}

std::string AuthenticationManager::ShortName(const std::string& name) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    int characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80.
        // Skipping them counts each character once, at its first byte.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        // The comparison uses the count before this character. At the 25th it is 24, so the cut
        // falls just before that character's first byte; a name of exactly 24 characters is
        // returned whole.
        if (characters++ == kMaxNameLength) return name.substr(0, i) + "...";
    }
    return name;
}

std::optional<Profile::ProfileData> AuthenticationManager::ReadProfile(const Tree& result) {
    if (!result.is_object()) return std::nullopt;
    const auto picture = result.find("picture");
    const auto friends = result.find("friends");
    // Both objects must be present, but their inner "data" may be missing: the picture address or
    // the friend list is then left as ProfileData starts out.
    if (picture == result.end() || !picture->is_object() || friends == result.end() || !friends->is_object())
        return std::nullopt;
    Profile::ProfileData data;
    data.Name = ShortName(TextAt(result, "name"));
    data.id = TextAt(result, "id");
    if (const auto pictureData = picture->find("data"); pictureData != picture->end() && pictureData->is_object())
        data.picURL = TextAt(*pictureData, "url");
    if (const auto list = friends->find("data"); list != friends->end() && list->is_array()) {
        for (const Tree& entry : *list) {
            // An entry that is not an object is skipped, and the rest of the list is still read.
            if (!entry.is_object()) continue;
            std::map<std::string, Tree> fields;
            // Every member of a friend is kept as JSON under its own key, not just the name and id
            // that are logged.
            for (auto member = entry.begin(); member != entry.end(); ++member) fields[member.key()] = member.value();
            engine::Debug::Log("AuthenticationManager : friend " + TextAt(entry, "name") + " " + TextAt(entry, "id"));
            data.friends.push_back(std::move(fields));
        }
    }
    return data;
}

void AuthenticationManager::OnProfileResult(const platform::vendors::SocialGraphResult& result) {
    // The error is looked at first, so a failed request is logged with its own reason and not as a
    // profile lacking fields.
    if (!result.error.empty()) {
        engine::Debug::LogWarning("AuthenticationManager : profile request failed: " + result.error);
        return;
    }
    const std::optional<Profile::ProfileData> data = ReadProfile(result.result);
    if (!data) {
        engine::Debug::LogWarning("AuthenticationManager : the profile answer lacks its picture or friends");
        return;
    }
    // The pointer refers to a local and is valid only during the call; a listener that needs the
    // profile later has to copy it.
    OnLoggedInCheckComplete.Raise(true, &*data);
}

engine::Routine AuthenticationManager::TakeScreenshotAndPost() {
    // Waits for the end of the frame, so the picture is taken after this frame's updates.
    co_await engine::EndOfFrame();
    auto* ui = engine::Engine::Current().FindService<engine::UISystem>();
    if (!ui) co_return;
    // When the UI does not rebuild its draw list every frame, the list is built now so that the
    // picture shows the current screen.
    if (!ui->drawListEachFrame()) ui->BuildDrawList();
    engine::render::OffscreenRenderer screen(engine::Screen::width(), engine::Screen::height());
    screen.Draw(ui->drawList());
    platform::vendors::SocialForm form;
    // The file entry goes in with empty bytes first because the encoder writes the PNG straight
    // into that entry's buffer.
    form.files.push_back({.field = "image", .fileName = "InteractiveConsole.png", .bytes = {}});
    // A failed encoding ends the routine before anything is posted.
    if (!engine::render::EncodePngRgb(screen.frame(), form.files.back().bytes)) {
        engine::Debug::LogWarning("AuthenticationManager : the screenshot could not be encoded");
        co_return;
    }
    form.fields["LUMORA"] = "I AM THE WINNER !! Play The Best Card Game, LUMORA.";
    SocialLoginStandIn::Shared().Post("me/photos", std::move(form),
                                      engine::Bind(this, &AuthenticationManager::HandleResult));
}

// Serves as the callback of the screenshot post; the answer is ignored, whether it succeeded or
// not.
void AuthenticationManager::HandleResult(const platform::vendors::SocialGraphResult&) {}

void AuthenticationManager::FacebookGameRequest() {
    // No recipients, exclusions or maximum are set, so the request itself does not narrow down who
    // can be invited.
    SocialLoginStandIn::Shared().AppRequest({.message = "Play the best card game in the world ... LUMORA.",
                                             .title = "LUMORA",
                                             .data = "",
                                             .to = {},
                                             .filters = {},
                                             .excludeIds = {},
                                             .maxRecipients = std::nullopt},
                                            {});
}

}  // namespace IdentityAndSocial
