/*
 * Encrypts and decrypts single 32-byte blocks. The constructor expands the key into 15 round keys
 * of 8 words; EncryptBlock walks them forwards and DecryptBlock backwards, each on a local copy of
 * the block arranged in rows and columns. Both substitution tables are computed once, on first
 * use, and shared by all objects. After construction an object is only read, so its block methods
 * can run on several threads.
 */
#include "sdk/base/Rijndael.h"

#include <algorithm>
#include <stdexcept>

namespace QZ {

namespace {

constexpr int kColumns = 8;
// Row r of the state moves left by this many columns (the offsets of a 256-bit block).
constexpr int kShift[4] = {0, 1, 3, 4};

struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};

    Tables() {
        // The S-box: the multiplicative inverse in GF(2^8), then the affine map.
        std::uint8_t p = 1, q = 1;
        // p steps through the 255 non-zero bytes as powers of 3 while q is divided by 3, so q
        // stays the inverse of p. The first turn gives p = 0x03 and q = 0xF6, and the rotations
        // and 0x63 make sbox[0x03] = 0x7B.
        do {
            p = static_cast<std::uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q ^= static_cast<std::uint8_t>(q << 1);
            q ^= static_cast<std::uint8_t>(q << 2);
            q ^= static_cast<std::uint8_t>(q << 4);
            if (q & 0x80) q ^= 0x09;
            const auto rotl = [](std::uint8_t x, int s) {
                return static_cast<std::uint8_t>((x << s) | (x >> (8 - s)));
            };
            const std::uint8_t x = static_cast<std::uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4));
            sbox[p] = static_cast<std::uint8_t>(x ^ 0x63);
        } while (p != 1);
        // Zero has no inverse and p does not reach it, so its entry is set by hand.
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i) inverse[sbox[i]] = static_cast<std::uint8_t>(i);
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

std::uint8_t Times2(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Adds up a times each set bit of b, with exclusive or as the sum: 0x80 times 3 is 0x80 ^ 0x1B =
// 0x9B.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t result = 0;
    while (b) {
        if (b & 1) result ^= a;
        a = Times2(a);
        b >>= 1;
    }
    return result;
}

std::uint32_t SubWord(std::uint32_t w) {
    const auto& s = T().sbox;
    return (std::uint32_t{s[w >> 24]} << 24) | (std::uint32_t{s[(w >> 16) & 0xFF]} << 16) |
           (std::uint32_t{s[(w >> 8) & 0xFF]} << 8) | s[w & 0xFF];
}

// The state as 4 rows of 8 columns; byte i of a block is row i % 4, column i / 4.
using State = std::array<std::array<std::uint8_t, kColumns>, 4>;

void Load(const std::uint8_t* in, State& s) {
    for (int i = 0; i < 4 * kColumns; ++i) s[i % 4][i / 4] = in[i];
}

void Store(const State& s, std::uint8_t* out) {
    for (int i = 0; i < 4 * kColumns; ++i) out[i] = s[i % 4][i / 4];
}

void AddRoundKey(State& s, const std::uint32_t* key) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < 4; ++r) s[r][c] ^= static_cast<std::uint8_t>(key[c] >> (24 - 8 * r));
}

void ShiftRows(State& s, bool inverse) {
    for (int r = 1; r < 4; ++r) {
        // A full turn is 8 columns, so moving left by 8 - 3 = 5 undoes a move left by 3.
        const int shift = inverse ? kColumns - kShift[r] : kShift[r];
        std::rotate(s[r].begin(), s[r].begin() + shift, s[r].end());
    }
}

void MixColumns(State& s, bool inverse) {
    const std::uint8_t m[4] = {static_cast<std::uint8_t>(inverse ? 14 : 2), static_cast<std::uint8_t>(inverse ? 11 : 3),
                               static_cast<std::uint8_t>(inverse ? 13 : 1), static_cast<std::uint8_t>(inverse ? 9 : 1)};
    for (int c = 0; c < kColumns; ++c) {
        // The column is copied because each new byte needs all four old ones.
        const std::uint8_t a[4] = {s[0][c], s[1][c], s[2][c], s[3][c]};
        for (int r = 0; r < 4; ++r)
            s[r][c] = Multiply(a[r], m[0]) ^ Multiply(a[(r + 1) % 4], m[1]) ^ Multiply(a[(r + 2) % 4], m[2]) ^
                      Multiply(a[(r + 3) % 4], m[3]);
    }
}

void SubBytes(State& s, const std::array<std::uint8_t, 256>& box) {
    for (auto& row : s)
        for (auto& b : row) b = box[b];
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t> key) {
    const int words = static_cast<int>(key.size() / 4);
    if (key.size() % 4 != 0 || (words != 4 && words != 6 && words != 8))
        throw std::invalid_argument("Rijndael keys are 16, 24 or 32 bytes");
    // With 8 columns this is 14 for every key size, which makes 120 words and fills schedule_
    // exactly.
    rounds_ = std::max(words, kColumns) + 6;
    const int total = kColumns * (rounds_ + 1);
    for (int i = 0; i < words; ++i)
        schedule_[i] = (std::uint32_t{key[4 * i]} << 24) | (std::uint32_t{key[4 * i + 1]} << 16) |
                       (std::uint32_t{key[4 * i + 2]} << 8) | key[4 * i + 3];
    std::uint8_t rcon = 1;
    for (int i = words; i < total; ++i) {
        std::uint32_t t = schedule_[i - 1];
        if (i % words == 0) {
            t = SubWord((t << 8) | (t >> 24)) ^ (std::uint32_t{rcon} << 24);
            // A 16-byte key takes 29 of these steps, so rcon passes 0x80 and must wrap in the
            // field, to 0x1B, rather than shift out to zero.
            rcon = Times2(rcon);
        } else if (words > 6 && i % words == 4) {
            t = SubWord(t);
        }
        schedule_[i] = schedule_[i - words] ^ t;
    }
}

// in and out may be the same buffer, as StringCipher::Encrypt passes them: the block is loaded
// whole before out is written.
void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    State s;
    Load(in, s);
    AddRoundKey(s, schedule_.data());
    for (int round = 1; round <= rounds_; ++round) {
        SubBytes(s, T().sbox);
        ShiftRows(s, false);
        if (round != rounds_) MixColumns(s, false);
        AddRoundKey(s, schedule_.data() + kColumns * round);
    }
    Store(s, out);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    State s;
    Load(in, s);
    AddRoundKey(s, schedule_.data() + kColumns * rounds_);
    for (int round = rounds_ - 1; round >= 0; --round) {
        ShiftRows(s, true);
        SubBytes(s, T().inverse);
        AddRoundKey(s, schedule_.data() + kColumns * round);
        // Encryption mixes before it adds the round key, so the key comes off first here. Round 0
        // added its key with no mixing, which leaves nothing to undo.
        if (round != 0) MixColumns(s, true);
    }
    Store(s, out);
}

}  // namespace QZ
