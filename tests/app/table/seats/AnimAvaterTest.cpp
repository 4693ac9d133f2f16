/*
 * Puts characters into a holder built on the fixture's canvas and checks what ends up under its
 * avaterParent. SetAvater replaces the instance there, GetController returns the controller of
 * that instance, and the controller's calls change the animator's state a frame later. Taps leave
 * through ClickAtUpdateProfile, a static callback shared by all holders, so the test that sets it
 * also clears it.
 */
#include <gtest/gtest.h>

#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/table/AvaterAnimController.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace AnimAvater;

namespace {

class Characters : public korvel::test::SeatFixture {
protected:
    AnimAvaterScript* Holder() { return AnimAvaterScript::Build(canvas->transform(), "Holder", {200, 200}, catalogue); }
};

TEST_F(Characters, ShowingAnotherCharacterLeavesOneInstanceOfTheNewOne) {
    AnimAvaterScript* holder = Holder();
    holder->SetAvater(AnimAvaters::Bodo);
    holder->SetAvater(AnimAvaters::Hana);
    // The frame run here lets the switch settle before the children are counted. Bodo and Hana
    // were both shown, and one child must be left.
    Step();
    ASSERT_EQ(holder->avaterParent->childCount(), 1);
    EXPECT_EQ(holder->GetName(), AnimAvaters::Hana);
    EXPECT_EQ(holder->Gender(), AvatarGender::Female);
    EXPECT_EQ(holder->avaterParent->GetChild(0)->gameObject()->GetComponent<engine::Image>()->sprite, "char/7/idle");
    EXPECT_EQ(holder->GetController(),
              holder->avaterParent->GetChild(0)->gameObject()->GetComponent<AvaterAnimController>());

    holder->GetController()->Laughing();
    Step();
    EXPECT_EQ(holder->GetController()->animator->currentState(), "laughing");
    holder->GetController()->Idle();
    Step();
    EXPECT_EQ(holder->GetController()->animator->currentState(), "idle");

    holder->SetAvater(static_cast<AnimAvaters>(8));  // not a character: nothing changes
    EXPECT_EQ(holder->GetName(), AnimAvaters::Hana);
    EXPECT_EQ(holder->avaterParent->childCount(), 1);
}

TEST_F(Characters, HolderThatNeverShowedACharacterFindsTheOnePlacedInIt) {
    AnimAvaterScript* holder = Holder();
    EXPECT_EQ(holder->GetController(), nullptr);
    // The instance goes straight under avaterParent without SetAvater, so the holder has to find
    // its controller among the children.
    engine::GameObject* placed =
        engine::Object::Instantiate(catalogue->Template(AnimAvaters::Corvin), holder->avaterParent.get());
    EXPECT_EQ(holder->GetController(), placed->GetComponent<AvaterAnimController>());
}

TEST_F(Characters, TapOnACharacterReachesTheOneListener) {
    AnimAvaterScript* holder = Holder();
    holder->SetAvater(AnimAvaters::Esme);
    holder->OnClickAtUpdateProfile();  // no listener: nothing
    int tapped = -1;
    AnimAvaterScript::ClickAtUpdateProfile = [&](AnimAvaters c) { tapped = static_cast<int>(c); };
    holder->OnClickAtUpdateProfile();
    // The lambda holds a reference to the local variable tapped, and the static callback would
    // outlive it if it were not cleared here.
    AnimAvaterScript::ClickAtUpdateProfile = nullptr;
    EXPECT_EQ(tapped, 4);
}

}  // namespace
