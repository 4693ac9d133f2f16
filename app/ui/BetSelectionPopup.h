#pragma once
// The stake choice of online quick play: the current bucket's name, two walk buttons, start and close.

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/economy/EconomyController.h"

namespace Korvel {

class BetSelectionPopup final : public CommonPanel, public LOBBY::IBetSelectionPopup {
public:
    void Init(std::function<void()> close, std::function<void()> nextSkill, std::function<void()> previousSkill,
              std::function<void()> startGame) override;
    void Clean() override;
    void SetSkillBucketName(const std::string& bucketName) override;
    void EnableNextButton(bool enable) override;
    void EnablePreviousButton(bool enable) override;

    engine::Handle<engine::Button> m_Close, m_NextSkill, m_PreviousSkill, m_StartGame;
    engine::Handle<engine::Text> m_SkillBucketName;
};

}  // namespace Korvel
