/*
 * Builds the player profile popup, with its profile, statistics and collectables tabs, and the
 * rename popup, then files both in the popup manager's list by kind. MakePopup creates the shell
 * the two share and hands back its window, so it runs before anything is placed inside. Each tab
 * builder then adds a component to its view, stores it in the popup and fills its handles with the
 * widgets made here; the values are placeholders until something writes through those handles. One
 * character catalogue is passed down to each animated avatar. Both popups are left hidden.
 */
#include "scenes/ProfilePopups.h"

#include <string>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "lobby/profile/ui/EditProfilePopup.h"
#include "lobby/profile/ui/ProfileInfoPopup.h"
#include "lobby/profile/ui/ProfilePopups.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "scenes/StorePopups.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Korvel::UiBuild;

constexpr Color kMuted{0.30f, 0.33f, 0.40f, 1};
// Translucent, so the window's paper shows through the tiles.
constexpr Color kTile{1, 1, 1, 0.6f};

// A popup's holder over a dim with its panel, and the window with its heading and close button.
template <class Panel>
Panel* MakePopup(const std::string& name, GameObject* canvas, Vector2 size, const std::string& title,
                 void (Panel::*close)(), GameObject*& window) {
    // Panel is deduced from the type of close, so the handler has to be declared in the panel
    // class itself: a pointer to an inherited method has the base's type, and the base would be
    // added as the component instead. The dim is created before the window so that it lies behind
    // it.
    GameObject* holder = Stretch(name, canvas);
    holder->AddComponent<engine::CanvasGroup>();
    Paint(Stretch("Dim", holder), kShade);
    auto* panel = holder->AddComponent<Panel>();
    window = Box("Window", holder, size);
    Paint(window, kPaper, "ui/round");
    panel->window = window->transform();
    const float top = size.y * 0.5f - 80;
    TextAt("Title", window, {size.x - 240, 90}, {0, top}, title, 58, kInk, engine::FontStyle::Bold);
    MakeButton("Close", window, {100, 100}, {size.x * 0.5f - 80, top}, kRed, "X", engine::Bind(panel, close), 44);
    holder->SetActive(false);
    return panel;
}

// The local player's avatar: a picture in the default or a shop frame, or a character between two frame layers.
Profile::LocalAvatarViews AvatarViews(GameObject* parent, Vector2 at, float side,
                                      AnimAvater::AnimAvatarRef* characters) {
    // The result starts in the picture state: picture holder and default ring visible, shop frame
    // and character holder hidden. Both holders fill the same square, so whoever switches to a
    // character has to hide one and show the other.
    Profile::LocalAvatarViews views;
    GameObject* avatar = Box("Avatar", parent, {side, side}, at);
    Paint(avatar, kShade, "ui/circle")->raycastTarget = false;
    GameObject* picture = Box("OldAvatar", avatar, {side, side});
    views.pictureHolder = picture;
    views.picture = Paint(Box("Picture", picture, {side * 0.86f, side * 0.86f}), kWhite, "avatar/500");
    views.picture->raycastTarget = false;
    views.defaultFrame = Box("DefaultFrame", picture, {side, side});
    Paint(views.defaultFrame.get(), kGold, "ui/ring")->raycastTarget = false;
    // No sprite is set yet, so the shop frame stays hidden until one is chosen. At 1.08 of the
    // side it reaches outside the default ring: 302.4 against 280 on the profile tab.
    views.frame = Paint(Box("NewFrame", picture, {side * 1.08f, side * 1.08f}), kWhite);
    views.frame->raycastTarget = false;
    views.frame->gameObject()->SetActive(false);
    GameObject* animated = Box("NewAvatar", avatar, {side, side});
    views.animatedHolder = animated;
    // Creation order is drawing order among siblings: bottom layer, character, top layer. Moving
    // the character's Build call before or after both layers would put the two frames on the same
    // side of it.
    views.newAvatarFrame[0] = Paint(Box("FrameBottom", animated, {side * 1.08f, side * 1.08f}), kWhite);
    views.animated = AnimAvater::AnimAvaterScript::Build(animated->transform(), "Character",
                                                         {side * 0.92f, side * 0.92f}, characters);
    views.newAvatarFrame[1] = Paint(Box("FrameTop", animated, {side * 1.08f, side * 1.08f}), kWhite);
    for (auto& layer : views.newAvatarFrame) {
        layer->raycastTarget = false;
        layer->gameObject()->SetActive(false);
    }
    animated->SetActive(false);
    return views;
}

// A caption over a value, the value's text returned.
engine::Text* Figure(GameObject* parent, const std::string& name, const std::string& caption, Vector2 at) {
    // The two texts are placed to fit the 150 high tile without touching: the caption covers 13 to
    // 63 above the centre, the value 11 above to 59 below. The caption is fixed, so only the value
    // is returned for later updates.
    GameObject* tile = Box(name, parent, {440, 150}, at);
    Paint(tile, kTile, "ui/round")->raycastTarget = false;
    TextAt("Caption", tile, {420, 50}, {0, 38}, caption, 30, kMuted);
    return TextAt("Value", tile, {420, 70}, {0, -24}, "0", 50, kInk, engine::FontStyle::Bold);
}

// The tab component is added first because the EDIT and COPY buttons bind to its methods;
// popup->profile gives the popup its way to the tab.
void BuildProfileTab(GameObject* view, Profile::ProfileInfoPopup* popup, AnimAvater::AnimAvatarRef* characters) {
    auto* tab = view->AddComponent<Profile::PayerInfoProfile>();
    popup->profile = tab;
    tab->avatar = AvatarViews(view, {0, 390}, 280, characters);
    tab->playerName = TextAt("Name", view, {600, 80}, {-40, 190}, "You", 56, kInk, engine::FontStyle::Bold);
    MakeButton("Edit", view, {150, 80}, {330, 190}, kGreen, "EDIT",
               engine::Bind(tab, &Profile::PayerInfoProfile::OnEditBtnClick), 34);
    // The three parts sit side by side in the 820 wide pill, which spans -410 to 410: caption -390
    // to -270, id text -270 to 190, copy button 220 to 400. Widening one means moving its
    // neighbours.
    GameObject* id = Box("Id", view, {820, 90}, {0, 90});
    Paint(id, kTile, "ui/pill")->raycastTarget = false;
    TextAt("Caption", id, {120, 70}, {-330, 0}, "ID", 36, kMuted, engine::FontStyle::Bold);
    tab->pid = TextAt("Pid", id, {460, 70}, {-40, 0}, "", 36, kInk);
    MakeButton("Copy", id, {180, 76}, {310, 0}, kBlue, "COPY", engine::Bind(tab, &Profile::PayerInfoProfile::CopyText),
               32);
    TextAt("LastFive", view, {820, 70}, {0, -40}, "LAST 5 MATCHES", 42, kInk, engine::FontStyle::Bold);
    // The result slots below start on the first of these sprites, with dots for text, so an
    // unfilled slot shows an empty star.
    tab->stars = {"star/empty", "star", "icon/exit", "icon/close"};
    for (int i = 0; i < 5; ++i) {
        // Slot centres run -340, -170, 0, 170, 340. At 160 wide they leave gaps of 10 and span
        // -420 to 420, inside the 960 wide view.
        GameObject* slot = Box("Result" + std::to_string(i), view, {160, 220}, {-340.0f + 170.0f * i, -200});
        Paint(slot, kTile, "ui/round")->raycastTarget = false;
        const auto at = static_cast<std::size_t>(i);
        tab->starImgs[at] = Paint(Box("Star", slot, {110, 110}, {0, 30}), kGold, "star/empty");
        tab->starImgs[at]->raycastTarget = false;
        tab->results[at] = TextAt("Text", slot, {150, 60}, {0, -70}, "....", 34, kInk, engine::FontStyle::Bold);
    }
}

void BuildStatisticsTab(GameObject* view, Profile::ProfileInfoPopup* popup) {
    auto* tab = view->AddComponent<Profile::PlayerInfoStatistics>();
    popup->statistics = tab;
    // Each row ties a caption to the handle it fills through a pointer to member, so a new figure
    // needs a row here and a matching handle in the component, not another block of layout code.
    const struct {
        const char* name;
        const char* caption;
        engine::Handle<engine::Text> Profile::PlayerInfoStatistics::*text;
    } figures[] = {{"GameStart", "Games started", &Profile::PlayerInfoStatistics::gameStart},
                   {"GameComplete", "Games completed", &Profile::PlayerInfoStatistics::gameComplete},
                   {"WinPercentage", "Win percentage", &Profile::PlayerInfoStatistics::winPercentage},
                   {"FullBoardWin", "Full board wins", &Profile::PlayerInfoStatistics::fullBoardWin},
                   {"AverageBid", "Average bid", &Profile::PlayerInfoStatistics::avarageBidCall},
                   {"SingleHandWin", "Single hand wins", &Profile::PlayerInfoStatistics::singleHandWin},
                   {"DoubleWin", "Double wins", &Profile::PlayerInfoStatistics::doubleWin},
                   {"RedoubleWin", "Redouble wins", &Profile::PlayerInfoStatistics::redoubleWin},
                   {"TotalHandWin", "Hands won", &Profile::PlayerInfoStatistics::totalHandWin},
                   {"HighestGameTime", "Play time", &Profile::PlayerInfoStatistics::highestGameTime}};
    // The bound of 10 is the table's length and has to change with it: a larger one reads past the
    // end, a smaller one leaves handles unset.
    for (int i = 0; i < 10; ++i) {
        // Even entries go left and odd ones right, and the integer division i / 2 gives the line.
        // Entry 5 lands at x 230 and y 470 - 340 = 130; the last line sits at y -210, clear of the
        // play style caption at -400.
        const Vector2 at{i % 2 ? 230.f : -230.f, 470.0f - 170.0f * static_cast<float>(i / 2)};
        tab->*figures[i].text = Figure(view, figures[i].name, figures[i].caption, at);
    }
    // Play time carries a unit, so it replaces the plain "0" that Figure wrote. It has to follow
    // the loop, which creates the text.
    tab->highestGameTime->SetText("0 Min");
    TextAt("StyleCaption", view, {820, 60}, {0, -400}, "Play style", 36, kMuted);
    const struct {
        const char* name;
        const char* label;
        Color color;
        engine::Handle<engine::GameObject> Profile::PlayerInfoStatistics::*badge;
    } styles[] = {{"General", "GENERAL", kBlue, &Profile::PlayerInfoStatistics::general},
                  {"Aggressive", "AGGRESSIVE", kRed, &Profile::PlayerInfoStatistics::aggressive},
                  {"Defensive", "DEFENSIVE", kGreen, &Profile::PlayerInfoStatistics::defensive}};
    // The badges are stacked on one spot and all start hidden, so nothing appears under the
    // caption until one is activated. Showing another requires hiding the first, or they overlap.
    for (const auto& style : styles) {
        GameObject* badge = Box(style.name, view, {420, 100}, {0, -480});
        Paint(badge, style.color, "ui/pill")->raycastTarget = false;
        Label(badge, style.label, 44, kWhite, engine::FontStyle::Bold);
        badge->SetActive(false);
        tab->*style.badge = badge;
    }
}

// The templates the collectables copy: a row of three slots, an avatar item and a frame item, each the store's
// own row with its buttons.
void BuildCollectablesTemplates(GameObject* templates, Profile::ProfileCollectablels* tab,
                                AnimAvater::AnimAvatarRef* characters) {
    // The row's width is three cells and two gaps, which is what the slot offsets of -1, 0 and 1
    // times a cell plus a gap fill exactly. Changing the number of slots means changing both.
    constexpr float kGap = 20;
    GameObject* row = Box("Row", templates, {3 * kStoreCell + 2 * kGap, kStoreCell + 30});
    auto* slots = row->AddComponent<ShopItem::CollectablesRow>();
    for (int i = 0; i < 3; ++i)
        slots->itemsPos[static_cast<std::size_t>(i)] =
            Box("Slot" + std::to_string(i), row, {kStoreCell, kStoreCell + 30},
                {(static_cast<float>(i) - 1) * (kStoreCell + kGap), 0})
                ->transform();
    tab->row = slots;

    GameObject* avatar = Box("AvatarItem", templates, {kStoreCell, kStoreCell + 30});
    Paint(avatar, kTile, "ui/round")->raycastTarget = false;
    auto* avatarItem = avatar->AddComponent<ShopItem::ShopProfileItem>();
    AddRowButtons(avatarItem);
    // One item template carries both a character and a still picture, in the same 190 square at
    // the same offset, so either kind of avatar can be shown from it. Neither is hidden here.
    auto* figure = AnimAvater::AnimAvaterScript::Build(avatar->transform(), "Character", {190, 190}, characters);
    figure->transform()->SetAnchoredPosition({0, 30});
    avatarItem->animAvater = figure;
    engine::Image* picture = Paint(Box("Picture", avatar, {190, 190}, {0, 30}), kWhite);
    picture->raycastTarget = false;
    // The component sits on the picture's own object, so deactivating that object takes the tile
    // away with its image.
    auto* tile = picture->gameObject()->AddComponent<ShopItem::ProfilePopupItem>();
    tile->img = picture;
    avatarItem->spriteAvater = tile;
    tab->profileItemFab = avatarItem;

    GameObject* frame = Box("FrameItem", templates, {kStoreCell, kStoreCell + 30});
    Paint(frame, kTile, "ui/round")->raycastTarget = false;
    auto* frameItem = frame->AddComponent<ShopItem::ShopFrameItem>();
    AddRowButtons(frameItem);
    frameItem->frame = Paint(Box("Picture", frame, {200, 200}, {0, 30}), kWhite);
    frameItem->frame->raycastTarget = false;
    tab->frameItemFab = frameItem;
    // Only the parent is switched off; the row and the two items keep their own active flags.
    templates->SetActive(false);
}

void BuildCollectablesTab(GameObject* view, Profile::ProfileInfoPopup* popup, AnimAvater::AnimAvatarRef* characters) {
    auto* tab = view->AddComponent<Profile::ProfileCollectablels>();
    popup->collectablels = tab;
    // The rows hang from the top of a viewport whose pivot is its top left corner, and grow the content downwards.
    GameObject* list = Box("List", view, {960, 1160}, {0, 0});
    GameObject* viewport = Stretch("Viewport", list);
    viewport->transform()->SetPivot({0, 1});
    // The content starts with no height and is anchored by its top edge, so added rows push the
    // bottom down while the first row stays at the top.
    GameObject* content = Box("Content", viewport, {960, 0}, {0, 0});
    content->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->transform()->SetPivot({0.5f, 1});
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 20;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // Without forced expansion the rows keep their own size instead of being stretched to share
    // out spare room.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    // The fitter takes the height from the column's preferred size, which gives the scroll rect
    // its scrolling range as rows come and go.
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    scroll->viewport = viewport->transform();
    scroll->content = content->transform();
    tab->panel = content->transform();
    BuildCollectablesTemplates(Box("Templates", view, {10, 10}), tab, characters);
}

GameObject* BuildProfilePopup(GameObject* canvas, AnimAvater::AnimAvatarRef* characters) {
    GameObject* window = nullptr;
    auto* popup = MakePopup("PlayerProfile", canvas, {1000, 1720}, "PROFILE",
                            &Profile::ProfileInfoPopup::OnCloseBtnClick, window);
    // Names, labels, handlers and views are parallel arrays in the order profile, statistics,
    // collectables. Reordering one without the rest would make a tab button open the wrong view.
    const char* names[] = {"Profile", "Statistics", "Collectables"};
    const char* labels[] = {"PROFILE", "STATISTICS", "COLLECTIBLES"};
    void (Profile::ProfileInfoPopup::*handlers[])() = {&Profile::ProfileInfoPopup::OnProfileClick,
                                                       &Profile::ProfileInfoPopup::OnStatisticsClick,
                                                       &Profile::ProfileInfoPopup::OnCollectablesClick};
    GameObject* views[3];
    for (int k = 0; k < 3; ++k) {
        // Tab centres are -315, 0 and 315, so buttons 300 wide leave gaps of 15.
        const Vector2 at{-315.0f + 315.0f * static_cast<float>(k), 650};
        auto click = engine::Bind(popup, handlers[k]);
        // Each tab has two buttons on the same spot with the same handler: a gold one for the
        // selected state and a shaded one for the rest. Selecting a tab is a matter of swapping
        // which of the two is active.
        GameObject* selected =
            MakeButton(std::string(names[k]) + "On", window, {300, 90}, at, kGold, labels[k], click, 34)->gameObject();
        GameObject* plain =
            MakeButton(std::string(names[k]) + "Off", window, {300, 90}, at, kShade, labels[k], click, 34)
                ->gameObject();
        selected->SetActive(false);
        // The list alternates selected and plain, so tab k owns entries 2k and 2k + 1; statistics
        // has 2 and 3. Code that walks this list depends on that order.
        popup->topButtons.push_back(selected);
        popup->topButtons.push_back(plain);
        views[k] = Box(std::string(names[k]) + "View", window, {960, 1240}, {0, -70});
        // No view is visible after building, and all the plain buttons are, so a tab has to be
        // picked when the popup opens.
        views[k]->SetActive(false);
        popup->viewItems[static_cast<std::size_t>(k)] = views[k];
    }
    BuildProfileTab(views[0], popup, characters);
    BuildStatisticsTab(views[1], popup);
    BuildCollectablesTab(views[2], popup, characters);
    return popup->gameObject();
}

GameObject* BuildRenamePopup(GameObject* canvas, AnimAvater::AnimAvatarRef* characters) {
    GameObject* window = nullptr;
    auto* popup =
        MakePopup("EditProfile", canvas, {900, 1000}, "EDIT NAME", &Profile::EditProfilePopup::OnCloseBtnClick, window);
    // These views are separate from the profile tab's, so a changed avatar has to be applied to
    // both sets.
    popup->avatar = AvatarViews(window, {0, 230}, 240, characters);
    popup->pid = TextAt("Pid", window, {820, 60}, {0, 70}, "", 34, kMuted);
    GameObject* field = Box("NameInput", window, {680, 110}, {0, -60});
    Paint(field, kWhite, "ui/pill");
    auto* input = field->AddComponent<engine::InputField>();
    input->characterLimit = 20;
    // Text and placeholder share one rectangle because the input field shows the placeholder only
    // while the text is empty.
    input->textComponent = TextAt("Text", field, {640, 90}, {0, 0}, "", 48, kInk, engine::FontStyle::Bold);
    input->placeholder = TextAt("Placeholder", field, {640, 90}, {0, 0}, "NAME", 44, Color{0.6f, 0.6f, 0.6f, 1});
    popup->usernameInput = input;
    TextAt("Hint", window, {820, 50}, {0, -150}, "4 to 10 characters", 32, kMuted);
    MakeButton("Update", window, {420, 120}, {0, -300}, kGreen, "SAVE",
               engine::Bind(popup, &Profile::EditProfilePopup::OnUpdateBtnClick), 52);
    return popup->gameObject();
}

}  // namespace

// Both popups are built under the manager's own object, so popups must not be null. The shared
// install comes last, when both list entries exist.
void BuildProfilePopups(PopupSystem::PopupManager* popups, AnimAvater::AnimAvatarRef* characters) {
    GameObject* canvas = popups->gameObject();
    const auto at = [&](PopupSystem::Popup kind) -> engine::Handle<GameObject>& {
        const auto index = static_cast<std::size_t>(kind);
        // The list is indexed by the kind's numeric value and grows only when too short, leaving
        // existing entries in place. With 3 entries and a kind of value 5 it becomes 6 long, with
        // empty handles at 3 and 4. A later resize can move the storage, so the returned reference
        // is for immediate assignment, not for keeping.
        if (popups->allPopups.size() <= index) popups->allPopups.resize(index + 1);
        return popups->allPopups[index];
    };
    at(PopupSystem::Popup::PlayerProfile) = BuildProfilePopup(canvas, characters);
    at(PopupSystem::Popup::EditProfile) = BuildRenamePopup(canvas, characters);
    Profile::ProfilePopups::InstallShared();
}

}  // namespace scenes
