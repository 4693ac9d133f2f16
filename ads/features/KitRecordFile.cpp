/*
 * Writes and reads the kit's small binary records. The writer starts with the header and appends
 * each field to a byte vector, with numbers and lengths going through U32. The reader checks the
 * header first, then moves a cursor through Take, which bounds each read and makes the first
 * failure stick. Fields carry no names or types, so a caller must read them in the order they were
 * written and ask Finished at the end.
 */
#include "ads/features/KitRecordFile.h"

#include <bit>
#include <cstring>
#include <filesystem>

#include "engine/storage/FileIO.h"

namespace StandaloneFeatures {

namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'V', 'K', 'R'};
constexpr std::uint8_t kVersion = 1;
// Six bytes: the magic at 0 to 3, the version at 4 and the tag at 5, the places FromBytes looks
// at.
constexpr std::size_t kHeader = sizeof kMagic + 2;

}  // namespace

KitRecordWriter::KitRecordWriter(KitRecordTag tag) {
    data_.assign(std::begin(kMagic), std::end(kMagic));
    data_.push_back(kVersion);
    data_.push_back(static_cast<std::uint8_t>(tag));
}

void KitRecordWriter::U32(std::uint32_t value) {
    // Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 is stored as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void KitRecordWriter::Text(const std::string& value) {
    // The length counts bytes, not characters, and must stay within KitRecordReader::kMaxText for
    // the text to be read back.
    U32(static_cast<std::uint32_t>(value.size()));
    data_.insert(data_.end(), value.begin(), value.end());
}

void KitRecordWriter::Int(std::int32_t value) {
    U32(static_cast<std::uint32_t>(value));
}

void KitRecordWriter::Float(float value) {
    U32(std::bit_cast<std::uint32_t>(value));
}

void KitRecordWriter::Double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Low half first; KitRecordReader::Double joins the halves in the same order.
    U32(static_cast<std::uint32_t>(bits));
    U32(static_cast<std::uint32_t>(bits >> 32));
}

void KitRecordWriter::Bool(bool value) {
    data_.push_back(value ? 1 : 0);
}

void KitRecordWriter::Bytes(std::span<const std::uint8_t> value) {
    U32(static_cast<std::uint32_t>(value.size()));
    data_.insert(data_.end(), value.begin(), value.end());
}

engine::Status KitRecordWriter::WriteTo(const std::string& path) const {
    return engine::FileIO::WriteAllBytes(path, data_);
}

std::optional<KitRecordReader> KitRecordReader::Open(const std::string& path, KitRecordTag tag) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Asking for the size first keeps an oversized file out of memory, and the error code turns a
    // missing file into none instead of an exception.
    if (error || size > kMaxFile) return std::nullopt;
    auto bytes = engine::FileIO::ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return FromBytes(std::move(*bytes), tag);
}

std::optional<KitRecordReader> KitRecordReader::FromBytes(std::vector<std::uint8_t> bytes, KitRecordTag tag) {
    if (bytes.size() < kHeader || bytes.size() > kMaxFile) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (bytes[4] != kVersion || bytes[5] != static_cast<std::uint8_t>(tag)) return std::nullopt;
    return KitRecordReader(std::move(bytes), kHeader);
}

bool KitRecordReader::Take(std::size_t count, const std::uint8_t*& from) {
    // `at_` never passes the end, so the subtraction cannot wrap, as `at_ + count` could with a
    // huge count. Once `ok_` is false it stays so, and later reads fail here too.
    if (!ok_ || data_.size() - at_ < count) return ok_ = false;
    from = data_.data() + at_;
    at_ += count;
    return true;
}

bool KitRecordReader::U32(std::uint32_t& value) {
    const std::uint8_t* p = nullptr;
    if (!Take(4, p)) return false;
    value = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return true;
}

bool KitRecordReader::Text(std::string& value) {
    std::uint32_t size = 0;
    if (!U32(size)) return false;
    // A length of 16384 still passes; 16385 fails the whole reader before any text is copied.
    if (size > kMaxText) return ok_ = false;
    const std::uint8_t* p = nullptr;
    if (!Take(size, p)) return false;
    value.assign(reinterpret_cast<const char*>(p), size);
    return true;
}

bool KitRecordReader::Int(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!U32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool KitRecordReader::Float(float& value) {
    std::uint32_t bits = 0;
    if (!U32(bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool KitRecordReader::Double(double& value) {
    std::uint32_t low = 0, high = 0;
    if (!U32(low) || !U32(high)) return false;
    value = std::bit_cast<double>(std::uint64_t(high) << 32 | low);
    return true;
}

bool KitRecordReader::Bool(bool& value) {
    const std::uint8_t* p = nullptr;
    if (!Take(1, p)) return false;
    // The writer stores only 0 or 1, so another value means the data is not a record it wrote.
    if (*p > 1) return ok_ = false;
    value = *p == 1;
    return true;
}

bool KitRecordReader::Bytes(std::vector<std::uint8_t>& value) {
    std::uint32_t size = 0;
    if (!U32(size)) return false;
    if (size > kMaxBytes) return ok_ = false;
    const std::uint8_t* p = nullptr;
    if (!Take(size, p)) return false;
    value.assign(p, p + size);
    return true;
}

}  // namespace StandaloneFeatures
