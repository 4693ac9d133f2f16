// The table's four seats.

#include <string>

#include "offline/table/KorvelUIManager.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

using namespace table;
using Korvel::KorvelUIManager;

// Names, bid texts, glows and badges round each seat.
void BuildTableSeats(TableParts& parts) {
    GameObject* table = parts.table;
    KorvelUIManager* ui = parts.ui;
    GameObject* bids = Layout::Full("BidTexts", table);
    ui->BidTextHolder = bids;
    for (int seat = 0; seat < 4; ++seat) {
        const Vector2 at = kSeats[seat].name;
        static const char* kRoots[] = {"PlayerBottom", "PlayerRight", "PlayerTop", "PlayerLeft"};
        GameObject* plate = Layout::Rect(kRoots[seat], table, {300, 150}, at);
        parts.seatRoots[seat] = plate;
        ui->AvatarPos.push_back(plate);
        GameObject* glow = Layout::Rect("Glow", plate, {320, 170});
        Layout::Fill(glow, Color{1, 0.86f, 0.3f, 0.55f}, "ui/glow")->raycastTarget = false;
        glow->SetActive(false);
        ui->avatarGlows.push_back(glow);
        Layout::Fill(Layout::Full("Plate", plate), kShade)->raycastTarget = false;
        static const char* kNames[] = {"You", "Right", "Partner", "Left"};
        ui->nameLabels.push_back(Layout::TextAt("Name", plate, {290, 60}, {0, 35}, kNames[seat], 36, kPaper, true));
        GameObject* bidHolder = Layout::Rect("Bid" + std::to_string(seat), bids, {200, 60}, {at.x, at.y - 30});
        ui->bidTextList.push_back(Layout::Write(bidHolder, "", 44, kGold, true));
        GameObject* dealer = Layout::Rect("Dealer", plate, {56, 56}, {-150, 60});
        Layout::Fill(dealer, kGold, "ui/circle")->raycastTarget = false;
        Layout::Write(Layout::Full("D", dealer), "D", 34, kInk, true);
        dealer->SetActive(false);
        ui->dealerBadges.push_back(dealer);
        engine::Text* badge = Layout::TextAt("TopBid", plate, {140, 56}, {150, 60}, "", 40, kRed, true);
        badge->gameObject()->SetActive(false);
        ui->bidBadges.push_back(badge);
        GameObject* pair = Layout::Rect("Marriage", plate, {56, 56}, {150, -60});
        Layout::Fill(pair, Color{0.9f, 0.3f, 0.5f, 1}, "ui/circle")->raycastTarget = false;
        Layout::Write(Layout::Full("M", pair), "M", 30, kWhite, true);
        pair->SetActive(false);
        ui->marriageIcons.push_back(pair);
    }
}

}  // namespace scenes
