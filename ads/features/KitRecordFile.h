#pragma once
// The features kit's cache files: one record each, in a small versioned binary layout of our own. A file is the
// magic "KVKR", the layout version, the record's tag, then its fields in order (texts and byte arrays with a
// 32-bit length before them, numbers little-endian). A reader accepts only a whole record of its tag whose lengths
// stay within their bounds and that ends where the file ends; anything else counts as no file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/Result.h"

namespace StandaloneFeatures {

enum class KitRecordTag : std::uint8_t { AppUpdate = 1, CrossPromotion = 2, Notification = 3 };

class KitRecordWriter {
public:
    explicit KitRecordWriter(KitRecordTag tag);
    void Text(const std::string& value);
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    void Bool(bool value);
    void Bytes(std::span<const std::uint8_t> value);

    const std::vector<std::uint8_t>& data() const { return data_; }
    /// Replaces the file whole.
    engine::Status WriteTo(const std::string& path) const;

private:
    void U32(std::uint32_t value);
    std::vector<std::uint8_t> data_;
};

class KitRecordReader {
public:
    static constexpr std::size_t kMaxText = 16 * 1024;
    static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxFile = kMaxBytes + 256 * 1024;

    /// A reader of the file's record of this tag; none when the file is missing, too long or of another kind.
    static std::optional<KitRecordReader> Open(const std::string& path, KitRecordTag tag);
    static std::optional<KitRecordReader> FromBytes(std::vector<std::uint8_t> bytes, KitRecordTag tag);

    // Each read fails (and every later one too) past the end, beyond a bound or on a malformed value.
    bool Text(std::string& value);
    bool Int(std::int32_t& value);
    bool Float(float& value);
    bool Double(double& value);
    bool Bool(bool& value);
    bool Bytes(std::vector<std::uint8_t>& value);
    /// Whether every read succeeded and the record ends with the data.
    bool Finished() const { return ok_ && at_ == data_.size(); }

private:
    explicit KitRecordReader(std::vector<std::uint8_t> data, std::size_t at) : data_(std::move(data)), at_(at) {}
    bool U32(std::uint32_t& value);
    bool Take(std::size_t count, const std::uint8_t*& from);

    std::vector<std::uint8_t> data_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace StandaloneFeatures
