/*
 * Seals texts with AES-256-GCM under a random key kept in a file of the installation. Encipher
 * returns the prefix and the Base64 of nonce, cipher text and tag; Decipher takes that apart and
 * gives the text back only when the tag matches the key, the bytes and the same context. LoadKey
 * links the two through the key file, which Encipher may create and Decipher does not. Failures
 * come back as an empty optional.
 */
#include "sdk/base/TokenCipher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/storage/FileIO.h"
#include "engine/storage/Storage.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Decipher cuts this off with substr(3), so the two lengths must agree.
constexpr const char* kPrefix = "v1:";

using Key = std::array<unsigned char, kKeySize>;
using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Held over the whole read-or-create step, so that two threads finding no key do not each write
// one and leave text sealed with the key that was overwritten.
std::mutex keyMutex;

bool ReadKey(const std::string& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t got = 0;
    while (got < kKeySize) {
        const ssize_t n = ::read(fd, key.data() + got, kKeySize - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    unsigned char extra;
    // One more read must meet the end of the file: 33 bytes are refused just as 31 are.
    const bool exact = got == kKeySize && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return exact;
}

// A new key in a file created for the owner only; the file is written whole before it takes the key's name.
bool WriteKey(const std::string& path, Key& key) {
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return false;
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    // O_EXCL makes sure the file is a new one, created with mode 0600; a leftover under this name
    // was removed just above.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The key is flushed before the rename, so the final name does not point to content still
    // waiting to reach the disk.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// The installation's key, made on first use. A key file of the wrong size is replaced (what it sealed is lost).
std::optional<Key> LoadKey(bool create) {
    std::lock_guard lock(keyMutex);
    const std::string path = TokenCipher::KeyPath();
    Key key{};
    if (ReadKey(path, key)) {
        ::chmod(path.c_str(), 0600);
        return key;
    }
    // A new key could open nothing sealed before, so Decipher asks for none.
    if (!create) return std::nullopt;
    if (engine::FileIO::Exists(path))
        QZLogger::error("DiskCacheHandler", "The cache key file is damaged; a new key replaces it");
    if (!WriteKey(path, key)) {
        QZLogger::error("DiskCacheHandler", "Unable to write the cache key file");
        return std::nullopt;
    }
    return key;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<unsigned char>> Unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoded count includes the padding as zero bytes: "QUI=" gives 3, cut to 2.
    std::size_t size = static_cast<std::size_t>(n);
    if (text.ends_with("=="))
        size -= 2;
    else if (text.ends_with("="))
        size -= 1;
    out.resize(size);
    return out;
}

}  // namespace

std::string TokenCipher::KeyPath() {
    return engine::Storage::persistentDataPath() + "/" + kKeyFileName;
}

std::optional<std::string> TokenCipher::Encipher(const std::string& plain, const std::string& context) {
    const std::optional<Key> key = LoadKey(true);
    if (!key) return std::nullopt;
    std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
    // GCM must not see one nonce twice under the same key, so each call draws a new one.
    if (RAND_bytes(out.data(), kNonceSize) != 1) return std::nullopt;
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    // The context goes in first with no output buffer, which marks it as data to authenticate but
    // not encrypt; the next call overwrites its len. No nonce length is set, as 12 bytes is the
    // default for GCM.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(context.data()),
                          static_cast<int>(context.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + total, &len) != 1) return std::nullopt;
    total += len;
    // The tag can be fetched only after the final call. A 20-byte text ends as 12 + 20 + 16 = 48
    // bytes, or 64 Base64 characters after the prefix.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kNonceSize + total) != 1)
        return std::nullopt;
    out.resize(kNonceSize + static_cast<std::size_t>(total) + kTagSize);
    return kPrefix + Base64(out);
}

std::optional<std::string> TokenCipher::Decipher(const std::string& sealed, const std::string& context) {
    if (!sealed.starts_with(kPrefix)) return std::nullopt;
    const auto bytes = Unbase64(sealed.substr(3));
    // 28 bytes is a sealed empty text; anything less would wrap the subtraction below.
    if (!bytes || bytes->size() < kNonceSize + kTagSize) return std::nullopt;
    const std::optional<Key> key = LoadKey(false);
    if (!key) return std::nullopt;
    const std::size_t cipherSize = bytes->size() - kNonceSize - kTagSize;
    std::string plain(cipherSize, '\0');
    std::vector<unsigned char> tag(bytes->end() - kTagSize, bytes->end());
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), bytes->data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(context.data()),
                          static_cast<int>(context.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes->data() + kNonceSize,
                          static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return std::nullopt;
    int tail = 0;
    // plain already holds deciphered bytes here, but they are unproven until this call has checked
    // the tag; on a mismatch they are dropped.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &tail) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace QZ
