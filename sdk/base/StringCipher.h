#pragma once
// The SDK's text cipher: a key derived from a pass phrase with PBKDF2-HMAC-SHA1 and a fresh salt, Rijndael with
// 256-bit blocks in CBC mode with PKCS7 padding and a fresh vector; Base64 of salt, vector and cipher text.
// It only obscures files of the device: its pass phrases derive from ids the device holds.

#include <cstdint>
#include <string>
#include <vector>

namespace QZ {

class StringCipher {
public:
    static constexpr int Keysize = 256;
    static constexpr int DerivationIterations = 1000;

    static std::string Encrypt(const std::string& plainText, const std::string& passPhrase);
    /// Throws QZException on text that is not Base64, too short, or whose padding does not check.
    static std::string Decrypt(const std::string& cipherText, const std::string& passPhrase);
    /// 32 bytes of the cryptographic random source.
    static std::vector<std::uint8_t> Generate256BitsOfRandomEntropy();
    /// Letters and digits drawn from the cryptographic random source; "" for a length below 1.
    static std::string CreatePassword(int length);

    static std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
    /// Standard alphabet with padding; throws QZException on anything else.
    static std::vector<std::uint8_t> Base64Decode(const std::string& text);
};

}  // namespace QZ
