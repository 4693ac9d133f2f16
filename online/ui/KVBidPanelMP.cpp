/*
 * Lets the device player answer a bid request. Once enabled, the panel listens to the room: a
 * request fills in the title and buttons, shows the panel and starts the countdown ring. A press
 * passes the bid to the callback and hides the panel, while the room's timeout hides it with no
 * bid sent. The top bidder shown comes from what SetLastHighestBidderInfo stored earlier, so that
 * call must precede the request it should appear in.
 */
#include "online/ui/KVBidPanelMP.h"

#include <algorithm>
#include <utility>

#include "app/table/BasicSettingsPanel.h"
#include "engine/core/Bind.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/ui/KVUIManagerMP.h"

namespace KorvelMP {

void KVBidPanelMP::Awake() {
    instance.Claim(this);
    IKVBidPanel::Install(this);
}

void KVBidPanelMP::OnDestroy() {
    myTween.Kill();
    IKVBidPanel::Uninstall(this);
    instance.Release(this);
}

void KVBidPanelMP::Start() {
    engine::Input::multiTouchEnabled = false;
}

void KVBidPanelMP::OnEnable() {
    CommonPanel::OnEnable();
    // A second enable must not subscribe again: it would overwrite the stored subscriptions, and
    // OnDisable could no longer remove the first pair.
    if (subscribed_) return;
    subscribed_ = true;
    bidEvent_ = KorvelGameRoom::OnBidEvent.Add(engine::Bind(this, &KVBidPanelMP::OnBidPanelCall));
    bidTimeOut_ = KorvelGameRoom::OnBidTimeOut.Add(engine::Bind(this, &KVBidPanelMP::HidePanel));
}

void KVBidPanelMP::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    KorvelGameRoom::OnBidEvent.Remove(bidEvent_);
    KorvelGameRoom::OnBidTimeOut.Remove(bidTimeOut_);
}

void KVBidPanelMP::OnBidPanelCall(const mg::common::SBidWar& msg) {
    if (auto* settings = Korvel::BasicSettingsPanel::instance.get()) settings->HideSettingsPanel();
    if (auto* hud = KVUIManagerMP::instance.get()) hud->SetSettingButtonState(false);
    ShowPanelMp(msg.minimumBidValue, &KVBidPanelMP::SendBidCall);
    StartLoad(kBidSeconds);
}

void KVBidPanelMP::ShowPanelMp(int minCall, std::function<void(int)> bidCallback, const std::string&) {
    if (TitleBarFirst) TitleBarFirst->SetActive(minCall <= kLowestBid);
    if (TitleBarSecond) TitleBarSecond->SetActive(minCall > kLowestBid);
    if (minCall < kLowestBid) {
        minCall = kLowestBid;
    } else if (HighestBidderAvatar) {
        HighestBidderAvatar->SetAvatarName("<color=#D4FF00>Top Bidder :</color> " + _challengerName +
                                           ",  <color=#D4FF00>BID :</color> " + std::to_string(_lastBid));
        // Other indexes leave the picture and frame as they were; the name and bid are already
        // set.
        if (_playerIndex >= 1 && _playerIndex <= 3)
            if (AvatarUIMP* bidder = AvatarUIMP::Instances[static_cast<std::size_t>(_playerIndex)].get()) {
                bidder->SetAvatarToTopBidder(HighestBidderAvatar.get());
                bidder->SetFrameToTopBidder(HighestBidderAvatar.get());
            }
    }
    for (std::size_t i = 0; i < AllBidButtons.size(); ++i) {
        engine::Button* button = AllBidButtons[i].get();
        if (!button) continue;
        const int bid = kLowestBid + static_cast<int>(i);
        // With a minimum of 18, buttons 0 and 1 (bids 16 and 17) are disabled and button 2 is the
        // first that can be pressed.
        if (static_cast<int>(i) < minCall - kLowestBid) {
            button->SetInteractable(false);
            continue;
        }
        button->SetInteractable(true);
        // The buttons are reused for each request, so an old listener would send its bid as well.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(engine::Bind(this, [bidCallback, bid](KVBidPanelMP* self) {
            if (bidCallback) bidCallback(bid);
            self->Hide();
        }));
    }
    if (PassBidButton) {
        PassBidButton->onClick.RemoveAllListeners();
        PassBidButton->onClick.AddListener(engine::Bind(this, [bidCallback](KVBidPanelMP* self) {
            // A pass goes through the same callback as a bid, as -1.
            if (bidCallback) bidCallback(-1);
            self->Hide();
        }));
    }
    Show();
}

void KVBidPanelMP::StartLoad(float time) {
    if (!clientBidLoader) return;
    myTween.Kill();
    // The update callback holds its own handle, so it can tell when the ring is gone.
    engine::Handle<engine::Image> ring = clientBidLoader;
    ring->SetFillAmount(0);
    ring->SetColor(_mColor);
    myTween = engine::tween::FillAmount(ring.get(), 1.0f, time);
    engine::Tween tween = myTween;
    const engine::Color from = _mColor;
    myTween.OnUpdate([ring, tween, from] {
        if (!ring) return;
        const float duration = tween.Duration();
        const float t = duration > 0 ? std::clamp(tween.Elapsed() / duration, 0.0f, 1.0f) : 1.0f;
        // Blends linearly to red: from the default green, halfway gives (0.5, 0.5, 0, 1) and the
        // end (1, 0, 0, 1). A zero duration counts as the end.
        ring->SetColor({from.r + (1 - from.r) * t, from.g * (1 - t), from.b * (1 - t), from.a + (1 - from.a) * t});
    });
}

void KVBidPanelMP::StopLoad() {
    if (myTween.IsPlaying()) myTween.Kill();
    myTween = {};
    if (clientBidLoader) clientBidLoader->SetFillAmount(0);
}

void KVBidPanelMP::HidePanel() {
    if (auto* hud = KVUIManagerMP::instance.get()) hud->SetSettingButtonState(true);
    Hide();
    StopLoad();
}

void KVBidPanelMP::SendBidCall(int bidCall) {
    KorvelGameControllerMP::Get().SendBid(bidCall);
}

void KVBidPanelMP::SetLastHighestBidderInfo(const std::string& name, int bid, int playerIndex, const std::string&) {
    // A pass or an empty bid keeps the last real bidder on record.
    if (bid <= 0) return;
    _challengerName = name;
    _lastBid = bid;
    _playerIndex = playerIndex;
}

}  // namespace KorvelMP
