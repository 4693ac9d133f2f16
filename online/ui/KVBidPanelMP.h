#pragma once
// The device player's bid chooser: opened when the server asks this device for a bid, one button per bid from 16
// (those from the server's minimum on can be pressed), a pass, an 11 s countdown ring that turns red, and the
// current top bidder in the second title.

#include <functional>
#include <string>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameserver/messages/DealMessages.h"
#include "online/seats/IKVTableHud.h"

namespace KorvelMP {

class AvatarUIMP;

class KVBidPanelMP final : public Korvel::CommonPanel, public IKVBidPanel {
public:
    static constexpr int kLowestBid = 16;
    static constexpr float kBidSeconds = 11;
    static inline engine::SceneInstance<KVBidPanelMP> instance;

    /// Button i offers the bid 16 + i.
    std::vector<engine::Handle<engine::Button>> AllBidButtons;
    engine::Handle<engine::Button> PassBidButton;
    engine::Handle<engine::GameObject> TitleBarFirst, TitleBarSecond;
    engine::Handle<AvatarUIMP> HighestBidderAvatar;
    engine::Handle<engine::Image> clientBidLoader;
    engine::Tween myTween;
    engine::Color _mColor{0, 1, 0, 1};

    const std::string& ChallengerName() const { return _challengerName; }
    int LastBid() const { return _lastBid; }
    int PlayerIndex() const { return _playerIndex; }

    void OnBidPanelCall(const mg::common::SBidWar& msg);
    void ShowPanelMp(int minCall, std::function<void(int)> bidCallback, const std::string& imageUrl = {});
    void StartLoad(float time);
    void StopLoad();
    void HidePanel();
    static void SendBidCall(int bidCall);
    void SetLastHighestBidderInfo(const std::string& name, int bid, int playerIndex,
                                  const std::string& imageUrl) override;
    void ResetLastBid() { _lastBid = 0; }

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::string _challengerName;
    int _lastBid = 0;
    int _playerIndex = 0;
    engine::Subscription bidEvent_, bidTimeOut_;
    bool subscribed_ = false;
};

}  // namespace KorvelMP
