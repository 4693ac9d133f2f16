/*
 * Covers three layers: a cipher for single 256-bit blocks, a cipher for texts under a pass phrase,
 * and the key scheme that seals texts for the game, a user or a session. The scheme's inputs are
 * the device, the player and the clock; the fixture supplies them through lambdas, so a test
 * changes a member to become another player or to reach another week. Purging drops the keys in
 * memory, and the next call derives them from the current inputs. Where a wrong key is tried,
 * either an exception or a different text is accepted, because a wrong key can by chance leave
 * padding that looks valid.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZSecurity.h"
#include "sdk/base/Rijndael.h"
#include "sdk/base/StringCipher.h"
#include "tests/sdk/base/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

using QZ::QZSecurity;
using QZ::StringCipher;

// Takes two digits per byte, so "3243" gives 0x32 and 0x43. The loop condition leaves out a last
// digit that has no partner, and an empty text gives no bytes.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(Rijndael256, MatchesThePublishedVectorsForEveryKeySize) {
    // Gladman's vectors for 256-bit blocks with 128-, 192- and 256-bit keys.
    const std::string plain = "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8";
    const struct {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
        {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5",
         "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
        {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
         "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const auto& c : cases) {
        const QZ::Rijndael256 cipher(Hex(c.key));
        const auto in = Hex(plain);
        // One block is 32 bytes for all three keys, whose lengths are 16, 24 and 32 bytes; the
        // key's size does not alter the block's.
        std::vector<std::uint8_t> out(32), back(32);
        cipher.EncryptBlock(in.data(), out.data());
        EXPECT_EQ(out, Hex(c.cipher)) << c.key;
        cipher.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(back, in) << c.key;
    }
    // Four bytes are not a key size, and the constructor refuses them before any block is touched.
    EXPECT_THROW(QZ::Rijndael256(Hex("00112233")), std::invalid_argument);
}

TEST(StringCipher, FreshSaltAndVectorEachTimeAndTheLayoutOfTheBytes) {
    const std::string text = "{\"offers\":{\"version\":3}} and a name: Zoë";
    const std::string a = StringCipher::Encrypt(text, "phrase");
    const std::string b = StringCipher::Encrypt(text, "phrase");
    EXPECT_NE(a, b);
    EXPECT_EQ(StringCipher::Decrypt(a, "phrase"), text);
    EXPECT_EQ(StringCipher::Decrypt(b, "phrase"), text);
    // Bytes 0 to 31 are the salt and 32 to 63 the vector. They are compared separately, because
    // the two texts would differ even if just one of them were fresh.
    const auto bytesA = StringCipher::Base64Decode(a), bytesB = StringCipher::Base64Decode(b);
    EXPECT_NE(std::vector<std::uint8_t>(bytesA.begin(), bytesA.begin() + 32),
              std::vector<std::uint8_t>(bytesB.begin(), bytesB.begin() + 32));
    EXPECT_NE(std::vector<std::uint8_t>(bytesA.begin() + 32, bytesA.begin() + 64),
              std::vector<std::uint8_t>(bytesB.begin() + 32, bytesB.begin() + 64));
    // Salt, vector and one block of padding.
    EXPECT_EQ(StringCipher::Base64Decode(StringCipher::Encrypt("", "phrase")).size(), 96u);
    EXPECT_EQ(StringCipher::Decrypt(StringCipher::Encrypt("", "phrase"), "phrase"), "");
    // A 32-byte text takes a whole block of padding.
    EXPECT_EQ(StringCipher::Base64Decode(StringCipher::Encrypt(std::string(32, 'x'), "p")).size(), 128u);
}

TEST(StringCipher, RefusesDamagedTextsAndOtherPassPhrases) {
    const std::string sealed = StringCipher::Encrypt("the configurations", "right");
    std::string damaged = sealed;
    // The 18-character text seals to 96 bytes, or 128 characters of base 64. Character 100 belongs
    // to byte 75, which lies in the encrypted block behind the 64 bytes of salt and vector.
    damaged[100] = damaged[100] == 'A' ? 'B' : 'A';
    // "QUJD" decodes to three bytes, less than a salt. The first 88 characters decode to 66 bytes,
    // which leaves two bytes of an encrypted block.
    for (const std::string& text : {std::string("not base 64!"), std::string("QUJD"), sealed.substr(0, 88), damaged}) {
        try {
            const std::string plain = StringCipher::Decrypt(text, "right");
            EXPECT_NE(plain, "the configurations") << text;
        } catch (const std::exception&) {
        }
    }
    EXPECT_THROW(StringCipher::Decrypt("not base 64!", "right"), std::exception);
    EXPECT_THROW(StringCipher::Decrypt(sealed.substr(0, 88), "right"), std::exception);
    int refused = 0;
    // Each round seals anew with another salt and vector, so the wrong phrase is tried on twenty
    // different texts, and a throw counts as much as a different result.
    for (int i = 0; i < 20; ++i) {
        try {
            if (StringCipher::Decrypt(StringCipher::Encrypt("the configurations", "right"), "wrong") !=
                "the configurations")
                ++refused;
        } catch (const std::exception&) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, 20);
}

TEST(StringCipher, PasswordsAndEntropy) {
    // Zero and negative lengths give an empty password instead of an error.
    EXPECT_EQ(StringCipher::CreatePassword(0), "");
    EXPECT_EQ(StringCipher::CreatePassword(-3), "");
    const std::string password = StringCipher::CreatePassword(40);
    EXPECT_EQ(password.size(), 40u);
    EXPECT_EQ(password.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
              std::string::npos);
    EXPECT_NE(password, StringCipher::CreatePassword(40));
    EXPECT_EQ(StringCipher::Generate256BitsOfRandomEntropy().size(), 32u);
    EXPECT_NE(StringCipher::Generate256BitsOfRandomEntropy(), StringCipher::Generate256BitsOfRandomEntropy());
}

class QZSecurityTest : public ::testing::Test {
protected:
    // The storage and the disk cache are set up first because the scheme keeps its week numbers
    // there. The sources and the clock are in place before a test first asks for the instance.
    void SetUp() override {
        engine::Storage::Configure(data.str(), cache.str());
        engine::PlayerPrefs::Reset();
        QZ::DiskCacheHandler::ResetForTests();
        QZLogger::Init(0);
        QZSecurity::PurgeSecurityData();
        QZSecurity::SetIdentitySources([] { return std::string("device-7"); }, [this] { return pid; });
        QZSecurity::SetClockForTests([this] { return now; });
    }
    // The lambdas point into this fixture, so they are replaced by empty ones before it goes away.
    void TearDown() override {
        QZSecurity::PurgeSecurityData();
        QZSecurity::SetIdentitySources({}, {});
        QZSecurity::SetClockForTests({});
        QZ::DiskCacheHandler::ResetForTests();
        QZLogger::ResetForTests();
        engine::PlayerPrefs::Reset();
        engine::Storage::Configure("", "");
    }

    korvel::test::TempDir data, cache;
    std::string pid = "P-9";
    // Starts at the real time and then stands still until a test moves it.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

TEST_F(QZSecurityTest, GamePassPhraseFollowsTheDeviceOnly) {
    const std::string sealed = QZSecurity::GetInstance().EncryptForGame("{}");
    EXPECT_EQ(QZSecurity::GetInstance().gameCryptoKey().size(), 32u);
    // Without the purge the key in memory would still open the text, and the changed player would
    // prove nothing.
    QZSecurity::PurgeSecurityData();
    pid = "someone else";
    EXPECT_EQ(QZSecurity::GetInstance().DecryptForGame(sealed), "{}");
    QZSecurity::PurgeSecurityData();
    // The player source is left empty here: the game key can be derived without one.
    QZSecurity::SetIdentitySources([] { return std::string("device-8"); }, {});
    EXPECT_NE(QZSecurity::GetInstance().gameCryptoKey(), "");
    try {
        EXPECT_NE(QZSecurity::GetInstance().DecryptForGame(sealed), "{}");
    } catch (const std::exception&) {
    }
}

TEST_F(QZSecurityTest, UserTextOfThePreviousWeekDeciphersWithTheOldKeyAfterOneWarning) {
    const std::string sealed = QZSecurity::GetInstance().EncryptForUser("week one");
    EXPECT_EQ(QZSecurity::GetInstance().encryptionData().weekNow, QZSecurity::WeekNumber(now));
    // The first instance worked in week N. After the purge and a step of one week, the new one has
    // N+1 as its current week and N as its last. Deciphering fails with the key of N+1, warns once
    // and succeeds with the key of N; both numbers are then on disk under names that end in the
    // player's id.
    QZSecurity::PurgeSecurityData();
    now += std::chrono::milliseconds(QZSecurity::WEEK_IN_MS);
    korvel::test::LogCapture log;
    EXPECT_EQ(QZSecurity::GetInstance().DecryptForUser(sealed), "week one");
    EXPECT_EQ(log.Count("Decrypting for user failed. Attempting with old key."), 1);
    EXPECT_TRUE(log.Contains("Decrypt Success"));
    auto& disk = QZ::DiskCacheHandler::getInstance();
    EXPECT_EQ(disk.Value("QZSecurity", "week_now_P-9"), QZSecurity::WeekNumber(now));
    EXPECT_EQ(std::stoll(disk.Value("QZSecurity", "week_last_P-9")) + 1, std::stoll(QZSecurity::WeekNumber(now)));
}

TEST_F(QZSecurityTest, UserTextOfThePreviousWeekThatTheNewKeyUnpadsStillDeciphersWithTheOldKey) {
    // Sealed on a Wednesday noon under that week's key; the next week's key strips a valid one-byte padding off
    // it and yields 31 bytes of noise, which must not pass for the text.
    now = std::chrono::system_clock::time_point(std::chrono::seconds(1781697600));
    // A constant text is used because freshly sealed ones, with their random salt and vector,
    // would meet this rare padding only by luck.
    const std::string sealed =
        "lIBTk04nGOHUiT2BDreMbVU1Dv1b9F6vuvwXS/PRXrZM31mAi7Iju0mtn9mbJpTejMVzQf24E6ycfVJIYGhtA1L8ZNnd8nF+JMNW5HGToTq+/"
        "PTFo21u8dWoXly8IP+h";
    // Deciphering in its own week first shows that the constant belongs to this device, player and
    // week.
    EXPECT_EQ(QZSecurity::GetInstance().DecryptForUser(sealed), "week one");
    QZSecurity::PurgeSecurityData();
    now += std::chrono::milliseconds(QZSecurity::WEEK_IN_MS);
    // Proves that the new key raises no padding error on this text, so the fallback checked below
    // must have another trigger than an exception from the cipher.
    EXPECT_NO_THROW(StringCipher::Decrypt(sealed, QZSecurity::GetInstance().GenerateUserCryptoKey()));
    korvel::test::LogCapture log;
    EXPECT_EQ(QZSecurity::GetInstance().DecryptForUser(sealed), "week one");
    EXPECT_EQ(log.Count("Decrypting for user failed. Attempting with old key."), 1);
}

TEST_F(QZSecurityTest, UserAndSessionNeedAPlayerAndSessionTextsDieWithThePurge) {
    // An empty player id counts as not logged in. Once the id is set, the next call succeeds
    // without a purge, so the refusal leaves nothing behind.
    pid.clear();
    EXPECT_EQ(korvel::test::ThrownMessage([] { QZSecurity::GetInstance().EncryptForSession("x"); }),
              "User not logged. User must be logged in before attempting session or user level encryption.");
    EXPECT_THROW(QZSecurity::GetInstance().EncryptForUser("x"), std::runtime_error);
    pid = "P-9";
    const std::string sealed = QZSecurity::GetInstance().EncryptForSession("the moment");
    EXPECT_EQ(QZSecurity::GetInstance().DecryptForSession(sealed), "the moment");
    QZSecurity::PurgeSecurityData();
    // The test clock stands still, so without this step the new session would begin at the very
    // instant of the old one.
    now += std::chrono::seconds(2);
    try {
        EXPECT_NE(QZSecurity::GetInstance().DecryptForSession(sealed), "the moment");
    } catch (const std::exception&) {
    }
}

}  // namespace
