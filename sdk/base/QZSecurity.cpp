/*
 * Builds pass phrases by hashing ids, week numbers and moments, and hands them to StringCipher to
 * seal and open texts for the game, the user or the session. GetInstance makes the game pass
 * phrase at once from the device id; the user and session ones wait for the first call that needs
 * them, because they take a player id and throw without one. Once made, a pass phrase stays until
 * PurgeSecurityData drops the instance, so a change of player needs a purge before the next user
 * or session call.
 */
#include "sdk/base/QZSecurity.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <stdexcept>

#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/StringCipher.h"

namespace QZ {

namespace {

// The cipher has no check of its own: a wrong pass phrase leaves a valid padding about once in 256 texts. The
// texts it seals are UTF-8, so noise that is not stands for a wrong key.
bool IsUtf8(const std::string& text) {
    // Each turn takes one character: for C3 A9 the lead 0xC3 gives length 2, and A9 passes as a
    // continuation byte of the form 10xxxxxx. An empty text passes.
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // Length 0 marks a byte that cannot begin a character, such as 0x80. The size test must
        // come before the loop below, which would read past the end of a character cut short.
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

constexpr const char* kSection = "QZSecurity";
constexpr char kSeparator = '|';
// Milliseconds from the start of the year 1 to the Unix epoch.
constexpr std::int64_t kEpochFromYearOne = 62135596800000;

// The mutex guards the other fields. The sources and the clock live here and not in QZSecurity, so
// they survive a purge.
struct Shared {
    std::mutex mutex;
    std::unique_ptr<QZSecurity> instance;
    std::function<std::string()> deviceId;
    std::function<std::string()> playerId;
    std::function<std::chrono::system_clock::time_point()> now;
};

Shared& State() {
    static Shared shared;
    return shared;
}

// The clock is copied under the lock and called after its release: the mutex is not recursive, so
// a clock that came back into this class would deadlock.
std::chrono::system_clock::time_point Now() {
    std::function<std::chrono::system_clock::time_point()> now;
    {
        std::lock_guard lock(State().mutex);
        now = State().now;
    }
    return now ? now() : std::chrono::system_clock::now();
}

std::string Source(const std::function<std::string()>& source) {
    return source ? source() : std::string();
}

// The 128-bit hash of the text as 32 lower-case hexadecimal digits.
std::string Hash(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("The pass-phrase hash failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

// A separator goes in only once there is text: p, d and an empty week give "p|d|", while an empty
// first part leaves no separator behind.
std::string Join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : std::string(1, kSeparator)) + part;
    return text;
}

}  // namespace

void QZSecurity::SetIdentitySources(std::function<std::string()> deviceId, std::function<std::string()> playerId) {
    std::lock_guard lock(State().mutex);
    State().deviceId = std::move(deviceId);
    State().playerId = std::move(playerId);
}

void QZSecurity::SetClockForTests(std::function<std::chrono::system_clock::time_point()> now) {
    std::lock_guard lock(State().mutex);
    State().now = std::move(now);
}

// The device id source runs outside the lock, so it is free to call back into this class. Two
// threads can thus both build an instance; the second look under the lock keeps the one stored
// first and discards the other.
QZSecurity& QZSecurity::GetInstance() {
    std::function<std::string()> deviceId;
    {
        std::lock_guard lock(State().mutex);
        if (State().instance) return *State().instance;
        deviceId = State().deviceId;
    }
    std::unique_ptr<QZSecurity> made(new QZSecurity());
    // GenerateGameCryptoKey reads duid, so it must be filled first.
    made->encryptionData_.duid = Source(deviceId);
    made->gameCryptoKey_ = made->GenerateGameCryptoKey();
    std::lock_guard lock(State().mutex);
    if (!State().instance) State().instance = std::move(made);
    return *State().instance;
}

// References from GetInstance dangle after this, so callers must fetch the instance anew.
void QZSecurity::PurgeSecurityData() {
    std::lock_guard lock(State().mutex);
    State().instance.reset();
}

QZSecurity::QZSecurity() = default;

// Weeks turn at local midnight between Sunday and Monday, as the year 1 begins on a Monday in this
// calendar. For 1 January 1970, 00:00 at offset 0, the sum is 62135596800000 and the quotient
// 102737, with three days left over: a Thursday.
std::string QZSecurity::WeekNumber(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::int64_t localMs = unixMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
    return std::to_string((localMs + kEpochFromYearOne) / WEEK_IN_MS);
}

std::string QZSecurity::GenerateGameCryptoKey() const {
    return Hash(std::string(1, kSeparator) + encryptionData_.duid + kSeparator);
}

std::string QZSecurity::GenerateUserCryptoKey() {
    if (encryptionData_.pid.empty()) SetPidForEncryption();
    return Hash(Join({encryptionData_.pid, encryptionData_.duid, encryptionData_.weekNow}));
}

std::string QZSecurity::GenerateUserOldCryptoKey() {
    if (encryptionData_.pid.empty()) SetPidForEncryption();
    return Hash(Join({encryptionData_.pid, encryptionData_.duid, encryptionData_.weekLast}));
}

// The draw, 0 to 999, tells apart pass phrases made for one player within the same second. The
// moment and the draw are not kept, so the result cannot be rebuilt later.
std::string QZSecurity::GenerateSessionCryptoKey() {
    if (encryptionData_.pid.empty()) SetPidForEncryption();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&seconds, &local);
    char moment[64];
    std::strftime(moment, sizeof moment, "%m/%d/%Y %H:%M:%S", &local);
    std::uint16_t draw = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&draw), sizeof draw) != 1)
        throw std::runtime_error("The random source failed");
    return Hash(Join({encryptionData_.pid, moment, std::to_string(draw % 1000)}));
}

void QZSecurity::SetPidForEncryption() {
    std::function<std::string()> playerId;
    {
        std::lock_guard lock(State().mutex);
        playerId = State().playerId;
    }
    const std::string pid = Source(playerId);
    if (pid.empty())
        throw std::runtime_error(
            "User not logged. User must be logged in before attempting session or user level encryption.");
    const std::string week = WeekNumber(Now());
    DiskCacheHandler& cache = DiskCacheHandler::getInstance();
    const std::string stored = cache.Value(kSection, "week_now_" + pid, "");
    // stored is the week of this player's last use, which need not be the week just before: with
    // 105000 stored and 105003 now, week_last becomes 105000. On a first use it becomes empty.
    if (stored != week) {
        cache.UpdateData(kSection, "week_last_" + pid, stored);
        cache.UpdateData(kSection, "week_now_" + pid, week);
    }
    encryptionData_.weekNow = week;
    encryptionData_.pid = pid;
    encryptionData_.weekLast = cache.Value(kSection, "week_last_" + pid, "");
}

void QZSecurity::MakeUserKeys() {
    if (!userCryptoKey_.empty()) return;
    userCryptoKey_ = GenerateUserCryptoKey();
    oldUserCryptoKey_ = GenerateUserOldCryptoKey();
}

std::string QZSecurity::EncryptForGame(const std::string& rawText) const {
    return StringCipher::Encrypt(rawText, gameCryptoKey_);
}

std::string QZSecurity::DecryptForGame(const std::string& encrytedText) const {
    return StringCipher::Decrypt(encrytedText, gameCryptoKey_);
}

std::string QZSecurity::EncryptForUser(const std::string& rawText) {
    MakeUserKeys();
    return StringCipher::Encrypt(rawText, userCryptoKey_);
}

std::string QZSecurity::DecryptForUser(const std::string& encrytedText) {
    MakeUserKeys();
    std::string text;
    try {
        text = StringCipher::Decrypt(encrytedText, userCryptoKey_);
        // This throw lands in the catch below, so noise with valid padding falls back to the old
        // key just as a padding failure does. A failure with the old key leaves the method as an
        // exception.
        if (!IsUtf8(text)) throw QZException("The deciphered text is not UTF-8");
    } catch (const std::exception& e) {
        QZLogger::warn("QZSecurity", std::string("Decrypting for user failed. Attempting with old key.\n") + e.what());
        text = StringCipher::Decrypt(encrytedText, oldUserCryptoKey_);
        if (!IsUtf8(text)) throw QZException("The deciphered text is not UTF-8");
    }
    QZLogger::info("QZSecurity", "Decrypt Success");
    return text;
}

std::string QZSecurity::EncryptForSession(const std::string& rawText) {
    if (sessionCryptoKey_.empty()) sessionCryptoKey_ = GenerateSessionCryptoKey();
    return StringCipher::Encrypt(rawText, sessionCryptoKey_);
}

// Opens only texts sealed by this same instance, as the pass phrase goes with it.
std::string QZSecurity::DecryptForSession(const std::string& encrytedText) {
    if (sessionCryptoKey_.empty()) sessionCryptoKey_ = GenerateSessionCryptoKey();
    return StringCipher::Decrypt(encrytedText, sessionCryptoKey_);
}

}  // namespace QZ
