#pragma once
// The profile popup with its three tabs: profile, statistics and collectables. It holds no data of its own: each
// tab reads the current values when it opens, and closing makes the next opening start again on the profile tab.

#include <array>
#include <functional>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "lobby/profile/ui/PayerInfoProfile.h"
#include "lobby/profile/ui/PlayerInfoStatistics.h"
#include "lobby/profile/ui/ProfileCollectablels.h"

namespace Profile {

class ProfileInfoPopup final : public Korvel::CommonPanel {
public:
    /// Opens on the profile tab; without network only a toast.
    void ShowPanel(std::function<void()> profileTab, std::function<void()> close);
    void OnProfileClick();
    void OnStatisticsClick();
    void OnCollectablesClick();
    /// Shows the selected look of the header pair at `index` and the unselected look of the others.
    void SelectCategory(int index);
    void ShowItem(int index);
    void OnCloseBtnClick();

    // Scene data: the tab headers in pairs (selected look, then unselected) and the three tab views.
    std::vector<engine::Handle<engine::GameObject>> topButtons;
    int maxBtnIndex = 4;
    std::array<engine::Handle<engine::GameObject>, 3> viewItems;
    engine::Handle<PayerInfoProfile> profile;
    engine::Handle<PlayerInfoStatistics> statistics;
    engine::Handle<ProfileCollectablels> collectablels;

    /// The open tab, -1 when none.
    int currentItem = -1;
    std::function<void()> onProfileTab, closeCallback;

private:
    /// Opens tab `tab` unless it is open: header 2 * tab, its view, and the button row `kingdom`.
    template <class View>
    void Open(int tab, View* view, const char* kingdom);
};

}  // namespace Profile
