#pragma once
// Protects a secret at rest: AES-256-GCM under a random key of this installation, kept in a file of the data
// folder that only its owner can read. Neither the key nor the plain text is ever logged.

#include <optional>
#include <string>

namespace QZ {

class TokenCipher {
public:
    static constexpr const char* kKeyFileName = "QZSDKCache.key";

    /// "v1:" followed by Base64 of nonce, cipher text and tag; nullopt when no key can be had.
    static std::optional<std::string> Encipher(const std::string& plain, const std::string& context);
    /// The plain text; nullopt when the text is not ours or fails authentication.
    static std::optional<std::string> Decipher(const std::string& sealed, const std::string& context);
    /// The key file's path in the data folder.
    static std::string KeyPath();
};

}  // namespace QZ
