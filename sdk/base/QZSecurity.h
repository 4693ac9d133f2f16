#pragma once
// Pass phrases for the text cipher, bound to the device (game), to the player, device and week (user, with the
// previous week's as a fallback) or to the player and the moment it was made (session). They are built at run
// time, held in memory only and obscure device files; nothing secret is enciphered with them.
// The session manager hands down the device id and the player id, since it sits above this folder.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace QZ {

class QZSecurity {
public:
    static constexpr std::int64_t WEEK_IN_MS = 604800000;

    struct EncryptionData {
        std::string pid;
        std::string duid;
        std::string weekNow;
        std::string weekLast;
    };

    /// The current instance, made when there is none.
    static QZSecurity& GetInstance();
    /// Forgets the instance: the next GetInstance builds new pass phrases.
    static void PurgeSecurityData();

    /// Where the device id and the current player id come from ("" until set).
    static void SetIdentitySources(std::function<std::string()> deviceId, std::function<std::string()> playerId);
    /// The clock the week numbers and session pass phrases read (tests); empty restores the system clock.
    static void SetClockForTests(std::function<std::chrono::system_clock::time_point()> now);

    std::string EncryptForGame(const std::string& rawText) const;
    std::string DecryptForGame(const std::string& encrytedText) const;
    std::string EncryptForUser(const std::string& rawText);
    std::string DecryptForUser(const std::string& encrytedText);
    std::string EncryptForSession(const std::string& rawText);
    std::string DecryptForSession(const std::string& encrytedText);

    /// Fills the player id and the week numbers, updating the "QZSecurity" section of the disk cache; throws
    /// when no player is logged in.
    void SetPidForEncryption();

    std::string GenerateGameCryptoKey() const;
    std::string GenerateUserCryptoKey();
    std::string GenerateUserOldCryptoKey();
    std::string GenerateSessionCryptoKey();

    const std::string& gameCryptoKey() const { return gameCryptoKey_; }
    const EncryptionData& encryptionData() const { return encryptionData_; }

    /// The whole weeks from the start of the year 1 to this local time, as decimal text.
    static std::string WeekNumber(std::chrono::system_clock::time_point when);

private:
    QZSecurity();
    void MakeUserKeys();

    std::string gameCryptoKey_;
    std::string userCryptoKey_;
    std::string oldUserCryptoKey_;
    std::string sessionCryptoKey_;
    EncryptionData encryptionData_;
};

}  // namespace QZ
