#pragma once
// The social network's sign-in: initialises the network's SDK, signs the player in with read permissions, reads
// the player's name, picture and friends, posts a screenshot and sends a game invitation. It reports through one
// event. When it starts it also brings up the lobby, unless a lobby or table scene is loaded already, in which
// case it clears the loading screen.

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "engine/routine/Routine.h"
#include "lobby/profile/ProfileData.h"
#include "platform/json/Json.h"
#include "platform/vendors/SocialLoginStandIn.h"

namespace IdentityAndSocial {

/// Whether a lobby or table scene is loaded: the first loaded scene whose name marks either.
bool LobbyOrTableLoaded();

class AuthenticationManager final : public engine::Behaviour {
public:
    static constexpr int kMaxNameLength = 24;
    static constexpr const char* kProfileQuery = "me?fields=id,name,picture.width(256).height(256),friends";
    static constexpr const char* kLoginFailedToast = "Facebook login failed !";

    static inline engine::SceneInstance<AuthenticationManager> instance;

    /// (success, the player's profile; null unless success).
    engine::Event<bool, const Profile::ProfileData*> OnLoggedInCheckComplete;

    void InitializeFB();
    void FBloginCheck();
    /// The sign-in button.
    void OnFBLoginRequested();
    void LoginApiRequest();
    /// At the end of the frame, the screen as a PNG posted to the player's photos.
    engine::Routine TakeScreenshotAndPost();
    void HandleResult(const platform::vendors::SocialGraphResult& result);
    void FacebookGameRequest();
    /// The SDK's screens cover the game while `isGameShown` is false: game time stands still.
    void OnHideGame(bool isGameShown);

    /// The profile in a graph answer; none when "picture" or "friends" is not an object.
    static std::optional<Profile::ProfileData> ReadProfile(const platform::json::Tree& result);
    /// A name of more than 24 characters cut to its first 24 and "...".
    static std::string ShortName(const std::string& name);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnInitComplete();
    void OnLoginResult(const platform::vendors::SocialLoginResult& result);
    void OnProfileResult(const platform::vendors::SocialGraphResult& result);
};

}  // namespace IdentityAndSocial
