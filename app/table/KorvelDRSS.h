#pragma once
// The banner played across the table on a deal event: double, redouble, full set, single hand, game over or a
// dismissed deal. It plays in, waits for a tap when asked to, plays out and calls back.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class DoubleRedoubleShield;

class KorvelDRSS final : public engine::Behaviour {
public:
    /// The banner, hidden, centred on `parent`, with its animator and tap targets; the shield placer is built
    /// too when `shieldParent` is given.
    static KorvelDRSS* Build(engine::Transform* parent, engine::Transform* shieldParent = nullptr);

    void SetPanel(const std::string& t1, const std::string& t2, const std::string& action,
                  std::function<void()> callback, bool hasInteraction);
    void ChallengerPlayerName(const std::string& name, int index, bool isDouble);
    void SetChallengerName(const std::string& name) { playerName = name; }
    void ShowNewUI(const std::string& layout);
    void TextDoubleRedouble(bool isDouble);
    void RunAnim(const std::string& trigger);
    void ForwardEvent();
    void BackwardEvent();
    void UserOnClick();
    void GoDefault();

    engine::Handle<engine::GameObject> OldUI;
    engine::Handle<engine::GameObject> NewDoubleReDouble;
    engine::Handle<engine::GameObject> NewSignleHand;
    engine::Handle<engine::Text> SignelHandChallenger;
    engine::Handle<DoubleRedoubleShield> shield;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Text> text1;
    engine::Handle<engine::Text> text2;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::GameObject> glow;
    std::vector<std::string> sprites;
    engine::Handle<engine::Button> ContinueBtn;
    engine::Handle<engine::Text> x2Shadow, x2Txt, x4Shadow, x4Txt;
    engine::Handle<engine::Text> DoubleTitle, DoubleSubTitle;

    bool hasUserinteraction = false;
    engine::Event<> userClickEvent;
    std::function<void()> endCallback;
    std::string _actionStr;
    std::string playerName;
    int Challenger1 = 0;
    int Challenger2 = 1;

private:
    void Awake() override;
    void LogDismiss(const std::string& reason);
    /// The end of the shown banner: a redouble's shields, the default layout, then its continuation once.
    void EndBanner();
};

}  // namespace Korvel
