#pragma once
// What the seats and the match state call of the table's parts above them: the heads-up display, the score keeper
// and the table's seat list. The HUD and the score keeper implement these; the match state implements the table.

#include <functional>
#include <string>

namespace KorvelMP {

class KVPlayerMP;

/// The HUD operations the seating, the seats and the match state use.
class IKVTableHud {
public:
    using Action = std::function<void()>;
    virtual ~IKVTableHud() = default;

    virtual void DoVSAnimIn() = 0;
    /// The versus pop; `action` runs as the pop ends.
    virtual void DoVSScaleUpDown(Action action) = 0;
    virtual void DoVSAnimOut() = 0;
    virtual void SetGlowInAvatar(int index, bool state) = 0;
    virtual void SetDealerIndicator(int index) = 0;
    virtual void SetDealerIconDisable(int index) = 0;
    virtual void SetPlayerBideHolderState(bool state) = 0;
    virtual void SetTrumpButton(bool state) = 0;
    virtual void SetTrumpSuit(bool state) = 0;
    virtual void SetMarriageIconState(bool state) = 0;
    virtual void SetLastHandBtnState(bool state) = 0;
    virtual void EnablePrivateTableState(bool state) = 0;
    virtual void SetEmoteBtn(bool state) = 0;
    virtual bool IsEmoteBtnActive() const = 0;
    virtual bool IsReconnectPanelActive() const = 0;
    virtual void UnexpectedForceLeave(bool check) = 0;

    /// The installed HUD; null when the scene has none.
    static IKVTableHud* Get() { return installed_; }
    static void Install(IKVTableHud* hud) { installed_ = hud; }
    /// Clears the slot when `hud` holds it.
    static void Uninstall(const IKVTableHud* hud) {
        if (installed_ == hud) installed_ = nullptr;
    }

private:
    static inline IKVTableHud* installed_ = nullptr;
};

/// The score keeper's operations of a deal's reset and a bid turn.
class IKVScoreKeeper {
public:
    virtual ~IKVScoreKeeper() = default;
    virtual void ResetGameScoreKeeper() = 0;
    virtual void SetHighestBidderInUI(const std::string& name, int bid) = 0;
};

/// The table a seat sits at: its four seats in local order and the deal's dealer.
class IKVSeatTable {
public:
    virtual ~IKVSeatTable() = default;
    /// The seat at local index `index`, or null.
    virtual KVPlayerMP* SeatAt(int index) const = 0;
    virtual int SeatCount() const = 0;
    /// Records the deal's dealer by local seat.
    virtual void SetDealerIndex(int localIndex) = 0;
};

}  // namespace KorvelMP
