/*
 * Assembles the store's popups in code on one canvas, which also carries their registry. Each
 * builder hangs a dimmed window under that canvas, fills in the fields of its popup component,
 * hides the window and writes the popup's root into the registry slot passed by reference. Item
 * rows share one path: MakeRow creates the cell and the row component, AddRowButtons gives it its
 * state buttons, and BuildStore then sets which item the row stands for. Click callbacks hold
 * engine handles and test them first, so a click through an empty handle does nothing.
 */
#include "scenes/StorePopups.h"

#include <string>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/store/ChooserLinks.h"
#include "lobby/store/PreviewPopup.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "scenes/BootShop.h"

namespace scenes {

// All four buttons sit at the same spot, so no more than one should be active at a time; they
// start hidden and the row picks by state. The row must already be on a game object, which becomes
// the buttons' parent.
void AddRowButtons(ShopItem::ShopItemRow* row) {
    using namespace Korvel::UiBuild;
    using ShopItem::ShopItemBtn;
    engine::Handle<ShopItem::ShopItemRow> self = row;
    // With a cell of 240 this gives y = -120 + 10 = -110, below the picture that the store's rows
    // place at y = 30.
    const engine::Vector2 at{0, -(kStoreCell * 0.5f) + 10};
    const struct {
        ShopItemBtn state;
        const char* name;
        const char* label;
        engine::Color color;
    } faces[] = {{ShopItemBtn::Equip, "Equip", "Equip", kGreen},
                 {ShopItemBtn::WatchAds, "WatchAds", "", kBlue},
                 {ShopItemBtn::Buy, "Buy", "", kGold},
                 {ShopItemBtn::Using, "Using", "Using", kInk}};
    for (const auto& face : faces) {
        std::function<void()> action;
        // There is no default case: a state added to the table above without a case here would get
        // a button with an empty action.
        switch (face.state) {
            case ShopItemBtn::Equip:
                action = [self] {
                    if (self) self->OnEnquepClick();
                };
                break;
            case ShopItemBtn::WatchAds:
                action = [self] {
                    if (self) self->OnWatchAdsClick();
                };
                break;
            case ShopItemBtn::Buy:
                action = [self] {
                    if (self) self->OnBuyClick();
                };
                break;
            case ShopItemBtn::Using:
                action = [self] {
                    if (self) self->OnUsingBtnClick();
                };
                break;
        }
        // The labels of WatchAds and Buy are created empty, because their text belongs to the row,
        // which receives them below as adsText and coinText.
        engine::Button* button =
            MakeButton(face.name, row->gameObject(), {200, 64}, at, face.color, face.label, std::move(action), 34);
        button->gameObject()->SetActive(false);
        // The state's numeric value is the index, so the row can find a button by its state alone.
        // The values of ShopItemBtn must therefore stay within the bounds of `buttons`, whatever
        // the order of the table above.
        row->buttons[static_cast<std::size_t>(face.state)] = button->gameObject();
        if (face.state == ShopItemBtn::WatchAds) row->adsText = button->label();
        if (face.state == ShopItemBtn::Buy) row->coinText = button->label();
    }
}

namespace {

using engine::GameObject;
using engine::Vector2;
using namespace Korvel::UiBuild;
using ShopItem::ShopItemBtn;

constexpr float kCell = kStoreCell;
constexpr int kColumns = 4;

// Lays cells out left to right, then downwards, with each row centred on x = 0. Index 5 with top
// 600 is column 1, row 1: x = (1 - 1.5) * 250 = -125 and y = 600 - 280 = 320. The row step of 280
// leaves 10 between cells that are 270 high.
Vector2 CellAt(int index, float top) {
    const int column = index % kColumns, row = index / kColumns;
    return {(static_cast<float>(column) - (kColumns - 1) * 0.5f) * (kCell + 10),
            top - static_cast<float>(row) * (kCell + 40)};
}

// Returns the stretched holder, not the window itself: hiding the holder hides the shade along
// with the window. Callers fetch the inner box with Find("Window"), so that name must stay as it
// is. The shade is created before the window so that it lies behind it.
GameObject* Window(const std::string& name, GameObject* parent, Vector2 size) {
    GameObject* holder = Stretch(name, parent);
    holder->AddComponent<engine::CanvasGroup>();
    Paint(Stretch("Dim", holder), kShade);
    GameObject* window = Box("Window", holder, size);
    Paint(window, kPaper, "ui/round");
    return holder;
}

// A row on a cell of its own in the page's grid.
template <class Row>
Row* MakeRow(GameObject* page, int index, float top, Row** made) {
    GameObject* cell = Box("Item" + std::to_string(index), page, {kCell, kCell + 30}, CellAt(index, top));
    // The backing is only decoration and must not catch pointer hits meant for the row's buttons.
    Paint(cell, engine::Color{1, 1, 1, 0.6f}, "ui/round")->raycastTarget = false;
    // The out pointer lets the compiler deduce Row from the caller's variable, so calls need no
    // template argument. Row has to derive from ShopItemRow, since AddRowButtons takes that type.
    // The row is still unconfigured on return; the caller sets its item fields.
    auto* row = cell->AddComponent<Row>();
    *made = row;
    AddRowButtons(row);
    return row;
}

// The picture ignores pointer hits by default; a caller that makes it clickable has to turn
// raycastTarget back on, as the picture avatars do. No sprite is set here, only the white tint.
engine::Image* RowPicture(GameObject* row, Vector2 size) {
    engine::Image* image = Paint(Box("Picture", row, size, {0, 30}), kWhite);
    image->raycastTarget = false;
    return image;
}

// Unlike the other popups, the component sits on an outer object that stays active, and only its
// child `view` is hidden. The registry entry is that outer object, so activating the entry alone
// does not bring up the window; `view` has to be switched as well.
void BuildChooser(GameObject* canvas, AnimAvater::AnimAvatarRef* characters, engine::Handle<GameObject>& entry) {
    GameObject* go = GameObject::Create("ProfilePopup", canvas);
    auto* chooser = go->AddComponent<Profile::ProfilePopup>();
    auto* links = go->AddComponent<ShopItem::ChooserLinks>();
    GameObject* view = Window("View", go, {900, 900});
    GameObject* window = view->transform()->Find("Window")->gameObject();
    chooser->view = view;
    // The panel component goes on the view, the part that is switched on and off, while
    // ChooserLinks stays on the outer object and keeps a link to it.
    links->panel = view->AddComponent<ShopItem::ChooserPanel>();
    chooser->playerNameLabel = TextAt("Name", window, {800, 80}, {0, 360}, "", 52, kInk, engine::FontStyle::Bold);
    // The still picture and the animated figure further down occupy the same place, {0, 80}, as
    // two alternative groups. Each has its own root, kept in ProfileItem and animAvaterProfile, so
    // that one can be shown without the other.
    GameObject* pictures = Box("ProfileItem", window, {360, 360}, {0, 80});
    chooser->ProfileItem = pictures;
    chooser->prifileImg = Paint(Box("Avatar", pictures, {320, 320}), kWhite, "avatar/500");
    GameObject* ring = Box("OldFrame", pictures, {360, 360});
    // The ring lies over the avatar picture at 360 against 320, so it must not take the hits in
    // that area.
    Paint(ring, kWhite, "ui/ring")->raycastTarget = false;
    chooser->oldAvatarOldFrame = ring;
    chooser->oldAvatarNewFrame = Paint(Box("Frame", pictures, {440, 440}), kWhite, "frame/0");
    GameObject* animated = Box("AnimAvaterProfile", window, {360, 360}, {0, 80});
    chooser->animAvaterProfile = animated;
    links->preview = AnimAvater::AnimAvaterScript::Build(animated->transform(), "Character", {320, 320}, characters);
    chooser->newAvatarNewFrameTop = Paint(Box("FrameTop", animated, {440, 440}), kWhite, "frame/0");
    chooser->newAvatarNewFrameBottom = Paint(Box("FrameBottom", animated, {440, 440}), kWhite, "frame/0");
    engine::Handle<Profile::ProfilePopup> self = chooser;
    MakeButton(
        "Select", window, {420, 110}, {0, -220}, kBlue, "CHANGE",
        [self] {
            if (self) self->OnSelectBtn();
        },
        46);
    chooser->okayBtn = MakeButton(
        "Ok", window, {420, 110}, {0, -350}, kGreen, "OK",
        [self] {
            if (self) self->OnOkBtn();
        },
        46);
    chooser->closeBtn = MakeButton(
                            "Close", window, {100, 100}, {380, 390}, kRed, "X",
                            [self] {
                                if (self) self->OnCloseBtn();
                            },
                            44)
                            ->gameObject();
    // Hidden last, once the children and links are in place; `go` itself stays active.
    view->SetActive(false);
    entry = go;
}

void BuildStore(GameObject* canvas, AnimAvater::AnimAvatarRef* characters, engine::Handle<GameObject>& entry) {
    GameObject* holder = Window("Store", canvas, {1040, 1760});
    auto* shop = holder->AddComponent<PopupSystem::ShopPopup>();
    GameObject* window = holder->transform()->Find("Window")->gameObject();
    TextAt("Title", window, {800, 90}, {0, 810}, "STORE", 60, kInk, engine::FontStyle::Bold);
    engine::Handle<PopupSystem::ShopPopup> self = shop;
    MakeButton(
        "Close", window, {100, 100}, {460, 810}, kRed, "X",
        [self] {
            if (self) self->OnCloseBtnClick();
        },
        44);
    // Names, handlers and pages are parallel arrays: position k must mean the same category in
    // each, and in the assignments of avatarObj to cardObj below.
    const char* names[] = {"Avatars", "Frames", "Tables", "Cards"};
    void (PopupSystem::ShopPopup::*handlers[])() = {
        &PopupSystem::ShopPopup::OnAvatarCategoryClick, &PopupSystem::ShopPopup::OnFrameCategoryClick,
        &PopupSystem::ShopPopup::OnThemeCategoryClick, &PopupSystem::ShopPopup::OnCardCategoryClick};
    GameObject* pages[4];
    for (int k = 0; k < 4; ++k) {
        // The four tabs are centred on the window: x = -375, -125, 125 and 375, so buttons 240
        // wide leave gaps of 10.
        const Vector2 at{-375.0f + 250.0f * static_cast<float>(k), 690};
        const auto handler = handlers[k];
        auto click = [self, handler] {
            if (self) (self.get()->*handler)();
        };
        // A tab is two buttons in one place, gold when selected and shaded when not, and both run
        // the same handler. Category 0 starts selected, matching the one page left active below.
        GameObject* selected =
            MakeButton(std::string(names[k]) + "On", window, {240, 90}, at, kGold, names[k], click, 38)->gameObject();
        GameObject* plain =
            MakeButton(std::string(names[k]) + "Off", window, {240, 90}, at, kShade, names[k], click, 38)->gameObject();
        selected->SetActive(k == 0);
        plain->SetActive(k != 0);
        // The list alternates selected and plain, so category k owns entries 2k and 2k + 1;
        // frames, for example, are entries 2 and 3. Code that switches tabs by index depends on
        // this order.
        shop->topButtons.push_back(selected);
        shop->topButtons.push_back(plain);
        pages[k] = Box(std::string(names[k]) + "Page", window, {1000, 1500}, {0, -80});
        pages[k]->SetActive(k == 0);
    }
    shop->avatarObj = pages[0];
    shop->frameObj = pages[1];
    shop->themeObj = pages[2];
    shop->cardObj = pages[3];
    const float top = 600;
    // One counter runs through both avatar loops, so the picture avatars continue in the grid
    // straight after the last animated character instead of starting again at cell 0.
    int cell = 0;
    for (int c = 0; c < AnimAvater::kAnimAvaterCount; ++c, ++cell) {
        ShopItem::ShopProfileItem* row = nullptr;
        MakeRow(pages[0], cell, top, &row);
        row->avaterType = ShopItem::ShopAvaterType::AnimAvater;
        // The loop index is cast straight to the enum, which requires the AnimAvaters values to
        // run from 0 without gaps up to kAnimAvaterCount.
        row->animAvaterName = static_cast<AnimAvater::AnimAvaters>(c);
        auto* figure = AnimAvater::AnimAvaterScript::Build(row->transform(), "Character", {190, 190}, characters);
        figure->transform()->SetAnchoredPosition({0, 30});
        figure->SetAvater(row->animAvaterName);
        row->animAvater = figure;
        // The button goes on the figure itself rather than on the cell, so tapping the avatar is
        // separate from tapping the state button below it.
        row->AvatarButton = figure->gameObject()->AddComponent<engine::Button>();
    }
    for (int p = 0; p < kStorePictureAvatars; ++p, ++cell) {
        ShopItem::ShopProfileItem* row = nullptr;
        MakeRow(pages[0], cell, top, &row);
        row->avaterType = ShopItem::ShopAvaterType::SpriteAvater;
        // Picture avatars share a number range with others and start at OldAvatarRange; p = 3
        // becomes OldAvatarRange + 3. The tile gets the same number, so the picture and the item
        // on offer agree.
        row->spriteAvatarIndex = AnimAvater::AvaterOfflineData::OldAvatarRange + p;
        engine::Image* picture = RowPicture(row->gameObject(), {190, 190});
        // RowPicture switched hits off, but this picture carries a Button and needs them.
        picture->raycastTarget = true;
        auto* tile = picture->gameObject()->AddComponent<ShopItem::ProfilePopupItem>();
        tile->img = picture;
        tile->SetAvatar(row->spriteAvatarIndex);
        row->spriteAvater = tile;
        row->AvatarButton = picture->gameObject()->AddComponent<engine::Button>();
    }
    for (int f = 0; f < 22; ++f) {
        ShopItem::ShopFrameItem* row = nullptr;
        MakeRow(pages[1], f, top, &row);
        row->frameIndex = f;
        row->frame = RowPicture(row->gameObject(), {200, 200});
    }
    for (int b = 0; b < kShopBackgrounds; ++b) {
        ShopItem::GameBackgroundItem* row = nullptr;
        MakeRow(pages[2], b, top, &row);
        row->myIndex = b;
        row->backgroundImg = RowPicture(row->gameObject(), {200, 170});
        // A handle is made anew for each row, so each preview button stays bound to its own row
        // and not to the last one built.
        engine::Handle<ShopItem::GameBackgroundItem> r = row;
        MakeButton(
            "Preview", row->gameObject(), {60, 60}, {90, 120}, kInk, "+",
            [r] {
                if (r) r->OnPreviewClick();
            },
            34);
    }
    for (int b = 0; b < kShopCardBacks; ++b) {
        ShopItem::ShopCardItem* row = nullptr;
        MakeRow(pages[3], b, top, &row);
        row->myIndex = b;
        // The page offers backs only, so myIndex counts card backs here and runs from 0 to
        // kShopCardBacks - 1.
        row->cardType = ShopItem::CardSpriteType::Back;
        row->cardImg = RowPicture(row->gameObject(), {140, 196});
        engine::Handle<ShopItem::ShopCardItem> r = row;
        MakeButton(
            "Preview", row->gameObject(), {60, 60}, {90, 120}, kInk, "+",
            [r] {
                if (r) r->OnPreviewClick();
            },
            34);
    }
    holder->SetActive(false);
    entry = holder;
}

void BuildPreview(GameObject* canvas, AnimAvater::AnimAvatarRef* characters, engine::Handle<GameObject>& entry) {
    GameObject* holder = Window("AvatarPreview", canvas, {960, 1200});
    auto* preview = holder->AddComponent<ShopItem::PreviewPopup>();
    GameObject* window = holder->transform()->Find("Window")->gameObject();
    // Six figures in two rows of three: i = 4 gives column 1, row 1, so x = -290 + 290 = 0 and y =
    // 380 - 300 = 80. The division i / 3 has to stay an integer division, or the rows would slant.
    // `items` needs room for all six.
    for (int i = 0; i < 6; ++i) {
        auto* copy = AnimAvater::AnimAvaterScript::Build(window->transform(), "Copy" + std::to_string(i), {260, 260},
                                                         characters);
        copy->transform()->SetAnchoredPosition(
            {-290.0f + 290.0f * static_cast<float>(i % 3), 380.0f - 300.0f * static_cast<float>(i / 3)});
        preview->items[static_cast<std::size_t>(i)] = copy;
    }
    preview->maxAdsText = TextAt("MaxAds", window, {880, 70}, {0, -160}, "", 40, kInk);
    preview->showedAdsText = TextAt("ShowedAds", window, {400, 70}, {0, -240}, "", 44, kInk, engine::FontStyle::Bold);
    engine::Handle<ShopItem::PreviewPopup> self = preview;
    // One button serves both purposes, so its own label stays empty and two child texts lie over
    // it. Only the Watch Ad text is visible at first; both cases end in OnWatchBtnClick, which has
    // to tell them apart itself.
    engine::Button* action = MakeButton(
        "Action", window, {460, 120}, {0, -400}, kGreen, "",
        [self] {
            if (self) self->OnWatchBtnClick();
        },
        46);
    preview->watchAdsText =
        TextAt("Watch", action->gameObject(), {440, 100}, {0, 0}, "Watch Ad", 44, kWhite)->gameObject();
    preview->equipText = TextAt("Equip", action->gameObject(), {440, 100}, {0, 0}, "Equip", 44, kWhite)->gameObject();
    preview->equipText->SetActive(false);
    MakeButton(
        "Close", window, {100, 100}, {410, 540}, kRed, "X",
        [self] {
            if (self) self->OnCloseBtnClick();
        },
        44);
    holder->SetActive(false);
    entry = holder;
}

void BuildSpritePreview(GameObject* canvas, engine::Handle<GameObject>& entry) {
    GameObject* holder = Window("SpritePreview", canvas, {960, 1400});
    auto* preview = holder->AddComponent<PopupSystem::SpritePreviewPopup>();
    GameObject* window = holder->transform()->Find("Window")->gameObject();
    // The picture starts without a sprite; `img` is the link through which one is put in before
    // showing.
    preview->img = Paint(Box("Picture", window, {860, 1200}, {0, -40}), kWhite);
    engine::Handle<PopupSystem::SpritePreviewPopup> self = preview;
    MakeButton(
        "Close", window, {100, 100}, {410, 640}, kRed, "X",
        [self] {
            if (self) self->OnClose();
        },
        44);
    holder->SetActive(false);
    entry = holder;
}

}  // namespace

// Creates the registry before any popup, because the builders write into its slots. The slots are
// indexed by the Popup enum, so the list must be sized before the first one is taken, and its size
// must exceed the largest Popup value used. Ownership stays with the canvas object; the caller
// gets a plain pointer.
PopupSystem::PopupManager* BuildStorePopups(AnimAvater::AnimAvatarRef* characters, SeatChooser chooser) {
    GameObject* canvas = GameObject::Create("StorePopups");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 30;
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* popups = canvas->AddComponent<PopupSystem::PopupManager>();
    // No shared dimming background: each of these popups dims behind its own window, and the table's other
    // popups keep drawing as they did without a registry.
    popups->allPopups.resize(6);
    // Without the chooser the Profile slot keeps its default handle, so code that opens popups
    // through the registry has to expect an empty entry there.
    if (chooser == SeatChooser::Included)
        BuildChooser(canvas, characters, popups->allPopups[static_cast<std::size_t>(PopupSystem::Popup::Profile)]);
    BuildStore(canvas, characters, popups->allPopups[static_cast<std::size_t>(PopupSystem::Popup::Store)]);
    BuildPreview(canvas, characters, popups->allPopups[static_cast<std::size_t>(PopupSystem::Popup::AvatarPreview)]);
    BuildSpritePreview(canvas, popups->allPopups[static_cast<std::size_t>(PopupSystem::Popup::SpritePreview)]);
    return popups;
}

}  // namespace scenes
