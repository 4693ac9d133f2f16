#pragma once
// The device player's bid panel at the offline table: one button per bid from 16 to 28, a Pass button, and a
// title bar that either invites the first bid or shows the standing bid's holder, with its avatar, and its bid.

#include <functional>
#include <string>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Korvel {

class AvatarUI;

class KVBidPanelNew final : public CommonPanel {
public:
    using Answer = std::function<void(int bid)>;

    /// Button i stands for the bid 16 + i.
    std::vector<engine::Handle<engine::Button>> AllBidButtons;
    engine::Handle<engine::Button> PassBidButton;
    engine::Handle<engine::GameObject> TitleBarFirst, TitleBarSecond;
    /// The avatar widget of the second title bar; its name label reads the holder and the bid.
    engine::Handle<AvatarUI> HighestBidderAvatar;

    /// Opens the panel; `answer` later gets the chosen bid, or 0 for a pass. With `minCall` above 16 the standing
    /// bid's holder is shown from its seat widget `avatar` and `seat` (odd: an opponent, even: the partner) with
    /// `seatCall`.
    void ShowPanel(int minCall, AvatarUI* avatar, int seat, int seatCall, Answer answer);
    /// Closes the panel and deactivates it once it has faded.
    void HidePanel();
    bool IsOpen() const { return open_; }

    /// The second title bar's text for a holder.
    static std::string TopBidderText(const std::string& holderName, int seat, int seatCall);

private:
    void Start() override;
    void Answered(const Answer& answer, int bid);
    bool open_ = false;
};

}  // namespace Korvel
