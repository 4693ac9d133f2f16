#pragma once
// Rijndael with 256-bit blocks (the block size AES does not offer) and 128-, 192- or 256-bit keys, one block at a
// time. The text cipher chains the blocks; nothing else uses it.

#include <array>
#include <cstdint>
#include <span>

namespace QZ {

class Rijndael256 {
public:
    static constexpr std::size_t kBlockSize = 32;
    using Block = std::array<std::uint8_t, kBlockSize>;

    /// A key of 16, 24 or 32 bytes; any other length throws std::invalid_argument.
    explicit Rijndael256(std::span<const std::uint8_t> key);

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    static constexpr int kColumns = 8;
    static constexpr int kMaxRounds = 14;
    int rounds_ = 0;
    std::array<std::uint32_t, kColumns*(kMaxRounds + 1)> schedule_{};
};

}  // namespace QZ
