#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/economy/EconomyController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using LOBBY::EconomyController;

namespace {

class EconomyControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        wallet = engine::GameObject::Create("Economy")->AddComponent<EconomyController>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    void Buckets(const char* minimum, long long coins) {
        wallet->SetEconomyData(minimum, platform::json::Tree::parse(R"({"A":100,"B":500,"C":1000,"Free":0})"), true,
                               coins);
    }

    EconomyController* wallet = nullptr;
};

TEST_F(EconomyControllerTest, WithoutARecordEveryQuestionAnswersNeutrally) {
    EXPECT_EQ(EconomyController::Instance(), wallet);
    EXPECT_FALSE(wallet->Data().has_value());
    EXPECT_EQ(wallet->GetCoins(), 0);
    EXPECT_EQ(wallet->GetWinningAmount(), 0);
    EXPECT_EQ(wallet->GetLossingingAmount(), 0);
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    wallet->DeductCoins();
    wallet->AddCoins(10, false);
    EXPECT_EQ(wallet->GetCoins(), 0);
}

TEST_F(EconomyControllerTest, AmountsFollowTheCurrentBucketsStake) {
    Buckets("B", 1000);
    EXPECT_EQ(wallet->GetWinningAmount(), 1000);
    EXPECT_EQ(wallet->GetLossingingAmount(), -500);
    EXPECT_TRUE(wallet->ShouldShowCoinsWon());
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "1000");
    Buckets("Free", 1000);
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
    EXPECT_EQ(wallet->GetWinningAmount(), 0);
}

TEST_F(EconomyControllerTest, StakeNeedsAtLeastItsCoinsAndTheWalletMayGoBelowZero) {
    Buckets("B", 500);
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    Buckets("B", 499);
    EXPECT_FALSE(wallet->HasEnoughCoinsToStartBet());
    Buckets("B", 300);
    wallet->DeductCoins();
    EXPECT_EQ(wallet->GetCoins(), -200);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "-200");
    wallet->AddCoins(50, true);  // an animated credit adds nothing
    wallet->AddCoins(250, false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "50");
}

TEST_F(EconomyControllerTest, WalkingTheBucketsStopsAtEitherEndAndCounts) {
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    Buckets("B", 0);
    wallet->NextSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "C");
    EXPECT_EQ(wallet->Data()->CurrentBetAmount, 1000);
    wallet->NextSkill();
    wallet->NextSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "Free");
    EXPECT_TRUE(wallet->Data()->IsNextDisabled());
    for (int i = 0; i < 4; ++i) wallet->PreviousSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "A");
    EXPECT_TRUE(wallet->Data()->IsPreviousDisabled());
    const auto rows = stats->GetRecordedRows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(rows[2].starts_with("button,1,bet_plus,False,"));
    EXPECT_TRUE(rows[6].starts_with("button,1,bet_minus,False,"));
}

TEST_F(EconomyControllerTest, AMinimumBucketMissingFromTheMappingHasNoStake) {
    Buckets("Z", 100);
    EXPECT_EQ(wallet->Data()->CurrentBetAmount, 0);
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
}

}  // namespace
