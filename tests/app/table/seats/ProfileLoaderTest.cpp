/*
 * Checks how the loader invents opponents and puts them on screen. MakeProfiles pairs pictures
 * with names of the same gender, and the getters read the result by profile number. When the
 * loader wakes it also builds one widget for each of its slots and fills in name, score and
 * picture as the slot asks. Some tests call MakeProfiles directly on a loader with small lists,
 * others prepare slots on a sleeping loader and then wake it. Since the profiles are drawn at
 * random, the tests check rules and not fixed results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace Korvel;

namespace {

class Profiles : public korvel::test::SeatFixture {
protected:
    /// A loader that wakes (and fills its slots) on Wake().
    ProfileLoader* Loader(int slots) {
        // The parent is switched off before the loader is built, so the loader cannot wake until
        // its prefab and slots are in place.
        sleeping = engine::GameObject::Create("Loaders", canvas);
        sleeping->SetActive(false);
        auto* loader = ProfileLoader::Build(sleeping->transform());
        engine::GameObject* prefabs = engine::GameObject::Create("Prefabs", canvas);
        // The prefab is a complete widget, and its inactive parent keeps it from starting as one
        // on the table.
        prefabs->SetActive(false);
        loader->AvatarPrefab = AvatarUI::Build(prefabs->transform(), catalogue)->gameObject();
        for (int i = 0; i < slots; ++i) {
            UIProfileSlot slot;
            slot.slotPosition =
                korvel::test::MakeRect("Slot" + std::to_string(i), canvas, engine::Rect{-100, -100, 200, 200})
                    ->transform();
            slot.profileViewOption = ProfileViewOptions::TOP_DOWN;
            loader->ProfileSlots.push_back(slot);
        }
        return loader;
    }
    // Switching the parent on wakes the loader, and the frame after it lets the new widgets start.
    // Slots have to be changed before this call.
    void Wake() {
        sleeping->SetActive(true);
        Step();
    }

    engine::GameObject* sleeping = nullptr;
};

TEST_F(Profiles, InventedNamesHaveTheirPicturesGenderAndRepeatOnlyWhenTheListRunsOut) {
    auto* loader = ProfileLoader::Build(canvas->transform());
    loader->AllAvatars = {{"avatar/500", true}, {"avatar/501", false}, {"avatar/502", true}};
    loader->AllNames = {{"Arlo", true}, {"Alba", false}, {"Bastian", true}, {"Cleo", false}, {"Cyril", true}};
    // One draw could satisfy the rules by luck, so the draw is repeated twenty times.
    for (int round = 0; round < 20; ++round) {
        loader->MakeProfiles(6);
        ASSERT_EQ(loader->allProfiles.size(), 6u);
        std::set<int> avatarsOfFirstThree;
        std::vector<std::string> maleNames, femaleNames;
        for (int i = 0; i < 6; ++i) {
            const ProfileUI& p = loader->allProfiles[static_cast<std::size_t>(i)];
            if (i < 3) avatarsOfFirstThree.insert(p.GetAvatarIndex());
            // The gender is looked up through the picture, and the chosen name must carry the same
            // one.
            const bool male = loader->AllAvatars[static_cast<std::size_t>(p.GetAvatarIndex())].IsMale();
            EXPECT_EQ(loader->AllNames[static_cast<std::size_t>(p.GetNameIndex())].IsMale(), male);
            (male ? maleNames : femaleNames).push_back(loader->GetNameByIndex(i));
        }
        EXPECT_EQ(avatarsOfFirstThree.size(), 3u);  // one of each before any repeats
        // Four male profiles share three male names: each is used before any is used twice.
        std::set<std::string> distinctMale(maleNames.begin(), maleNames.end());
        // With three pictures and six profiles each picture is used twice. Two pictures are male,
        // which gives four male profiles for three names, so all three must occur. The two female
        // profiles must get two different names.
        EXPECT_EQ(distinctMale.size(), std::min<std::size_t>(maleNames.size(), 3));
        std::set<std::string> distinctFemale(femaleNames.begin(), femaleNames.end());
        EXPECT_EQ(distinctFemale.size(), std::min<std::size_t>(femaleNames.size(), 2));
        // The pictures repeat in the same order once they run out, so profile 3 has the picture of
        // profile 0.
        EXPECT_EQ(loader->allProfiles[3].GetAvatarIndex(), loader->allProfiles[0].GetAvatarIndex());
    }
    // With no profiles left the getters answer with an empty string or -1 and do not read past the
    // list.
    loader->MakeProfiles(0);
    EXPECT_TRUE(loader->allProfiles.empty());
    EXPECT_EQ(loader->GetNameByIndex(0), "");
    EXPECT_EQ(loader->GetPictureIndexInAllAvatars(0), -1);
}

TEST_F(Profiles, EmptyPoolsGiveEmptyProfilesInsteadOfFailing) {
    auto* loader = ProfileLoader::Build(canvas->transform());
    loader->AllAvatars = {{"avatar/500", false}};
    loader->AllNames = {{"Arlo", true}};  // no female name for the one (female) picture
    loader->MakeProfiles(2);
    EXPECT_EQ(loader->GetNameByIndex(1), "");
    // The picture is kept even though no name fits it.
    EXPECT_EQ(loader->GetPictureIndexInAllAvatars(1), 0);
    loader->AllAvatars.clear();
    loader->MakeProfiles(2);
    ASSERT_EQ(loader->allProfiles.size(), 2u);
    EXPECT_EQ(loader->allProfiles[0].GetAvatarIndex(), -1);
    // Without a picture there is no gender to match, so the profile still gets the one name in the
    // list.
    EXPECT_EQ(loader->GetNameByIndex(0), "Arlo");
    EXPECT_EQ(loader->GetProfilePicByIndex(0), "");
}

TEST_F(Profiles, ShuffleMovesEveryElement) {
    // Repeated because a shuffle that can leave an element in place would often pass a single
    // round.
    for (int round = 0; round < 50; ++round) {
        std::vector<int> list = {0, 1, 2, 3, 4, 5, 6};
        ProfileLoader::Randomize(list);
        for (int i = 0; i < 7; ++i) EXPECT_NE(list[static_cast<std::size_t>(i)], i);
    }
    // A single element has nowhere to go, so the rule cannot hold for it and the list must come
    // back unchanged.
    std::vector<int> one = {9};
    ProfileLoader::Randomize(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST_F(Profiles, WakingLoaderFillsItsSlotsWithNamedWidgets) {
    auto* loader = Loader(3);
    // Each switched-off option is tried on its own slot or pair, while slot 0 keeps the defaults
    // for comparison.
    loader->ProfileSlots[1].ShowName = false;
    loader->ProfileSlots[2].ShowScore = false;
    loader->ProfileSlots[2].ShowProfilePic = false;
    Wake();
    EXPECT_EQ(ProfileLoader::instance.get(), loader);
    ASSERT_EQ(loader->allAvatarUIs.size(), 3u);
    AvatarUI* first = loader->allAvatarUIs[0].get();
    EXPECT_EQ(first->gameObject()->parent(), loader->GetHolderByIndex(0));
    EXPECT_FALSE(loader->GetNameByIndex(0).empty());
    EXPECT_EQ(first->AvatarName->text(), loader->GetNameByIndex(0));
    EXPECT_EQ(first->GetScoreText()->text(), "----");
    EXPECT_TRUE(first->scoreBox->gameObject()->activeSelf());
    EXPECT_EQ(first->scoreBox->anchoredPosition(), first->TopDownPosition);
    // The name is left blank on the label, but the widget itself is still made.
    EXPECT_EQ(loader->allAvatarUIs[1]->AvatarName->text(), "");
    EXPECT_FALSE(loader->allAvatarUIs[2]->scoreBox->gameObject()->activeSelf());
    EXPECT_FALSE(loader->allAvatarUIs[2]->AvatarImage->gameObject()->activeSelf());
}

TEST_F(Profiles, ScoresAddOnlyToANumber) {
    auto* loader = Loader(2);
    Wake();
    loader->AddToScore(0, 5);  // "----" is not a number
    EXPECT_EQ(loader->allAvatarUIs[0]->GetScoreText()->text(), "----");
    loader->UpdateScore(0, 30);
    loader->AddToScore(0, 12);
    EXPECT_EQ(loader->allAvatarUIs[0]->GetScoreText()->text(), "42");
    // A signed 16-bit number ends at 32767, so 40000 does not count as a number to add to and the
    // text stays as it is.
    loader->UpdateScore(1, 40000);  // past a 16-bit score
    loader->AddToScore(1, 1);
    EXPECT_EQ(loader->allAvatarUIs[1]->GetScoreText()->text(), "40000");
    loader->AddToScore(7, 1);  // no such widget
}

TEST_F(Profiles, SeatSlotsMakeSeatWidgetsThatRecordTheInventedNames) {
    auto* loader = Loader(0);
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    // The slots carry the seat names, which makes their widgets real seats with an index. The
    // names come in seat order, so slot, profile and seat share the same number.
    for (const std::string& seat : AnimAvater::AvaterOfflineData::Instance().parents) {
        UIProfileSlot slot;
        slot.slotPosition = korvel::test::MakeRect(seat, canvas, engine::Rect{-100, -100, 200, 200})->transform();
        slot.ShowScore = false;
        loader->ProfileSlots.push_back(slot);
    }
    Wake();
    const auto& names = AnimAvater::AvaterOfflineData::Instance().playerNames;
    // Seat 0 is the player and shows the default name instead of the invented one.
    EXPECT_EQ(names[0], "You");
    for (int seat = 1; seat < 4; ++seat) {
        EXPECT_EQ(loader->allAvatarUIs[static_cast<std::size_t>(seat)]->GetAvatarIndex(), seat);
        // The name must already be on the label when the widget starts, because that is when it is
        // recorded for the seat.
        EXPECT_EQ(names[static_cast<std::size_t>(seat)], loader->GetNameByIndex(seat));
    }
}

}  // namespace
