/*
 * Seals text under a pass phrase and opens it again. Encrypt writes salt, vector and cipher blocks
 * in that order, then Base64; Decrypt slices the bytes by the same sizes and derives the key again
 * from the salt it finds. Each call derives its own key, so it pays for all the PBKDF2 rounds.
 * Failures of the random source, the derivation, the decoding or the padding come out as
 * QZException.
 */
#include "sdk/base/StringCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

#include "sdk/base/QZException.h"
#include "sdk/base/Rijndael.h"

namespace QZ {

namespace {

// These sizes, Keysize and DerivationIterations are part of the stored form: a change to them
// leaves earlier texts unreadable.
constexpr std::size_t kSaltSize = 32;
constexpr std::size_t kBlock = Rijndael256::kBlockSize;

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw QZException("The random source failed");
    return bytes;
}

std::vector<std::uint8_t> DeriveKey(const std::string& passPhrase, const std::uint8_t* salt) {
    std::vector<std::uint8_t> key(StringCipher::Keysize / 8);
    if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt, kSaltSize,
                               StringCipher::DerivationIterations, static_cast<int>(key.size()), key.data()) != 1)
        throw QZException("Key derivation failed");
    return key;
}

}  // namespace

std::vector<std::uint8_t> StringCipher::Generate256BitsOfRandomEntropy() {
    return RandomBytes(32);
}

std::string StringCipher::CreatePassword(int length) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr unsigned kCount = sizeof(kAlphabet) - 1;
    std::string text;
    // The signed comparison ends the loop at once for a negative length, before the cast could
    // turn it into a huge count.
    while (static_cast<int>(text.size()) < length) {
        // Bytes of 248 and above are drawn again, so that each character is equally likely.
        for (std::uint8_t b : RandomBytes(static_cast<std::size_t>(length) - text.size()))
            if (b < 256 - 256 % kCount) text += kAlphabet[b % kCount];
    }
    return text;
}

std::string StringCipher::Base64Encode(const std::vector<std::uint8_t>& bytes) {
    // Four characters per three bytes, rounded up: 32 bytes give 44. The terminator that
    // EVP_EncodeBlock adds falls on the string's own.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::vector<std::uint8_t> StringCipher::Base64Decode(const std::string& text) {
    const bool alphabet = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
               c == '=';
    });
    // Counts from the first '=' to the end: 2 for "TQ==", 0 when there is none. The search below
    // refuses other characters after it, as in "AB=C".
    const std::size_t pad = text.size() - std::min(text.find('='), text.size());
    if (!alphabet || text.size() % 4 != 0 || pad > 2 ||
        text.find_first_not_of('=', text.size() - pad) != std::string::npos)
        throw QZException("The input is not a valid Base-64 string");
    std::vector<std::uint8_t> bytes(3 * (text.size() / 4));
    if (EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) < 0)
        throw QZException("The input is not a valid Base-64 string");
    // EVP_DecodeBlock writes padding as zero bytes, so "TQ==" decodes to three bytes, of which one
    // is kept.
    bytes.resize(bytes.size() - pad);
    return bytes;
}

std::string StringCipher::Encrypt(const std::string& plainText, const std::string& passPhrase) {
    std::vector<std::uint8_t> out = RandomBytes(kSaltSize);
    const std::vector<std::uint8_t> iv = RandomBytes(kBlock);
    const Rijndael256 cipher(DeriveKey(passPhrase, out.data()));
    out.insert(out.end(), iv.begin(), iv.end());

    std::vector<std::uint8_t> data(plainText.begin(), plainText.end());
    // The padding is 1 to 32 bytes, each holding the count: a 5-byte text gets 27 bytes of value
    // 27, and a 32-byte text gets a whole extra block. Decrypt can therefore read the last byte as
    // the count.
    const std::size_t pad = kBlock - data.size() % kBlock;
    data.insert(data.end(), pad, static_cast<std::uint8_t>(pad));
    std::uint8_t chain[kBlock];
    std::copy(iv.begin(), iv.end(), chain);
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
        // chain holds the previous cipher block, or the vector on the first turn.
        for (std::size_t i = 0; i < kBlock; ++i) chain[i] ^= data[at + i];
        cipher.EncryptBlock(chain, chain);
        out.insert(out.end(), chain, chain + kBlock);
    }
    return Base64Encode(out);
}

std::string StringCipher::Decrypt(const std::string& cipherText, const std::string& passPhrase) {
    const std::vector<std::uint8_t> bytes = Base64Decode(cipherText);
    // The least is 96 bytes: salt, vector and one block, since even an empty text is padded to a
    // block. This also keeps plain non-empty for back() below.
    if (bytes.size() < kSaltSize + 2 * kBlock || (bytes.size() - kSaltSize) % kBlock != 0)
        throw QZException("The cipher text is not whole");
    const Rijndael256 cipher(DeriveKey(passPhrase, bytes.data()));
    const std::uint8_t* previous = bytes.data() + kSaltSize;
    std::string plain;
    plain.reserve(bytes.size());
    for (std::size_t at = kSaltSize + kBlock; at < bytes.size(); at += kBlock) {
        std::uint8_t block[kBlock];
        cipher.DecryptBlock(bytes.data() + at, block);
        for (std::size_t i = 0; i < kBlock; ++i) plain += static_cast<char>(block[i] ^ previous[i]);
        previous = bytes.data() + at;
    }
    const std::size_t pad = static_cast<std::uint8_t>(plain.back());
    if (pad == 0 || pad > kBlock ||
        std::any_of(plain.end() - static_cast<std::ptrdiff_t>(pad), plain.end(),
                    [pad](char c) { return static_cast<std::uint8_t>(c) != pad; }))
        throw QZException("Padding is invalid and cannot be removed.");
    plain.resize(plain.size() - pad);
    return plain;
}

}  // namespace QZ
