/*
 * Turns the bytes of the oldest achievement file into an `AchievementData`, in two passes.
 * `Reader::Read` first walks the records from front to back, storing class layouts, objects and
 * arrays by index and by stream id; only after the end record does `Resolve` follow the references
 * from the root through the map and its pairs. The second pass has to wait because a reference may
 * name a record that comes later. Any broken rule throws `Failure`, which
 * `ReadBinaryAchievementData` turns into an error result, so a caller gets a whole record or none.
 */
#include "lobby/achievements/AchievementSerializationBinder.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace LOBBY {

// Compares only the part of the name before its first comma, which drops assembly and version
// details. For a generic type that cut falls inside the type arguments: the map's name shrinks to
// "System.Collections.Generic.Dictionary`2[[AllAchievementPropertyIDs", which is still a prefix of
// `kMap`. The comparer has no full name here and is known by a part of its name.
engine::Result<AchievementStoredType> AchievementSerializationBinder::BindToType(std::string_view /*assemblyName*/,
                                                                                 std::string_view typeName) {
    const std::string_view cut = typeName.substr(0, typeName.find(','));
    // An empty name would be a prefix of every full name.
    if (!cut.empty()) {
        if (kAchievementData.starts_with(cut)) return AchievementStoredType::AchievementData;
        if (kMap.starts_with(cut)) return AchievementStoredType::Map;
        if (cut.find("EnumEqualityComparer") != std::string_view::npos) return AchievementStoredType::Comparer;
        if (kPair.starts_with(cut)) return AchievementStoredType::Pair;
        if (kEnum.starts_with(cut)) return AchievementStoredType::Enum;
    }
    // The error carries the uncut name, so the message shows exactly what the file held.
    return engine::Error{"Type " + std::string(typeName) + " is not supported for deserialization."};
}

namespace {

// Record kinds of the serialisation stream that the one shape uses.
enum Record : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
};
// Member type kinds.
enum BinaryType : std::uint8_t { kPrimitive = 0, kObject = 2, kSystemClass = 3, kClass = 4 };
// The one primitive type code that `ReadClass` accepts; a member with any other fails the whole
// file.
constexpr std::uint8_t kInt32 = 8;
// Depth counts from 0, so a class at depth 4 is still read and one at depth 5 fails. This bounds
// the recursion between `ReadClass` and `ReadObjectValue`.
constexpr int kMaxDepth = 4;

// Thrown by `Reader::Fail` from any depth and caught only in `ReadBinaryAchievementData`.
struct Failure {
    std::string message;
};

// One member or array element as read, before references are followed. An inline object is held by
// its position in `objects_`, a reference by its stream id; the two number ranges are unrelated,
// so `number` means nothing without `kind`.
struct Value {
    enum Kind { Int, Ref, Null, Inline } kind = Null;
    std::int32_t number = 0;  // Int: the value; Ref: the object id; Inline: the object's index
};

// A class layout, shared by the objects that name it. `names`, `isInt` and the `members` of each
// such object run in parallel, so one index serves all three.
struct ClassMeta {
    AchievementStoredType type{};
    std::vector<std::string> names;
    std::vector<bool> isInt;  // otherwise an object member
};

struct Object {
    std::size_t meta = 0;
    std::vector<Value> members;
};

// Reads a single stream once: `pos_` only moves forward, and the tables filled on the way are what
// `Resolve` works on.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    AchievementData Read() {
        if (bytes_.size() > AchievementBinaryLimits::kMaxFileBytes) Fail("file too large");
        if (U8() != kHeader) Fail("no header");
        const std::int32_t rootId = I32();
        I32();  // header id
        if (I32() != 1 || I32() != 0) Fail("unknown version");
        for (;;) {
            // Counts top-level records, the end record included. Classes nested in a member or an
            // array are consumed inside `ReadClass` and `ReadArray` and do not pass here.
            if (++records_ > AchievementBinaryLimits::kMaxRecords) Fail("too many records");
            const std::uint8_t kind = U8();
            if (kind == kMessageEnd) break;
            switch (kind) {
                case kBinaryLibrary:
                    I32();
                    String();
                    break;
                case kClassWithId:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    ReadClass(kind, 0);
                    break;
                case kBinaryArray:
                    ReadArray();
                    break;
                default:
                    Fail("unexpected record " + std::to_string(kind));
            }
        }
        // The end record must also be the last byte, so a valid stream with anything appended is
        // refused.
        if (pos_ != bytes_.size()) Fail("data after the end");
        return Resolve(rootId);
    }

private:
    // Being `[[noreturn]]`, it lets functions such as `Member` and `ReadObjectValue` end in a
    // failure without a dummy return value.
    [[noreturn]] static void Fail(std::string message) { throw Failure{std::move(message)}; }

    std::uint8_t U8() {
        if (pos_ >= bytes_.size()) Fail("truncated");
        return bytes_[pos_++];
    }
    // Assembles the bytes lowest first, whatever the byte order of the machine: 01 02 00 00 gives
    // 1 + 2 * 256 = 513.
    std::int32_t I32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // A negative count fails here too, before a caller loops on it.
    std::int32_t Count(std::int32_t max) {
        const std::int32_t n = I32();
        if (n < 0 || n > max) Fail("count out of range");
        return n;
    }
    // A length-prefixed UTF-8 string; the length is 7 bits a byte, at most five bytes.
    std::string String() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 are the five allowed bytes; a sixth would shift past 32
            // bits. The low group comes first: 0x96 0x01 gives 0x16 + (1 << 7) = 150.
            if (shift > 28) Fail("bad string length");
            const std::uint8_t b = U8();
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // `pos_` never passes the size, so the subtraction cannot wrap, and the check comes before
        // the bytes are copied.
        if (length > AchievementBinaryLimits::kMaxStringBytes || length > bytes_.size() - pos_) Fail("string too long");
        std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return out;
    }
    AchievementStoredType Bind(const std::string& name) {
        auto bound = AchievementSerializationBinder::BindToType({}, name);
        if (!bound) Fail(bound.Message());
        return bound.Value();
    }
    // Classes and arrays draw on one set of ids, so a reference can never mean two things.
    void ClaimId(std::int32_t id) {
        if (!ids_.insert(id).second) Fail("object id used twice");
    }

    // Reads one object after its kind byte and returns its index in `objects_`. A full record
    // brings its own layout; `kClassWithId` names the id of an earlier full record and reuses that
    // one. Nested objects are stored before the object that holds them, because it is added only
    // when its members are complete.
    std::size_t ReadClass(std::uint8_t kind, int depth) {
        if (depth > kMaxDepth) Fail("nested too deep");
        const std::int32_t id = I32();
        std::size_t meta;
        if (kind == kClassWithId) {
            auto found = metaById_.find(I32());
            if (found == metaById_.end()) Fail("unknown class reference");
            meta = found->second;
        } else {
            ClassMeta m;
            m.type = Bind(String());
            const std::int32_t count = Count(AchievementBinaryLimits::kMaxMembers);
            for (std::int32_t i = 0; i < count; ++i) m.names.push_back(String());
            std::vector<std::uint8_t> types;
            // The stream lists all type bytes first and their extra details afterwards, so the
            // types are collected before the loop below reads those details.
            for (std::int32_t i = 0; i < count; ++i) types.push_back(U8());
            for (std::uint8_t type : types) {
                switch (type) {
                    case kPrimitive:
                        if (U8() != kInt32) Fail("a primitive other than a 32-bit integer");
                        m.isInt.push_back(true);
                        break;
                    case kObject:
                        m.isInt.push_back(false);
                        break;
                    case kSystemClass:
                        // The bound type is not kept; the call is made so that an unsupported
                        // member type fails already here.
                        Bind(String());
                        m.isInt.push_back(false);
                        break;
                    case kClass:
                        Bind(String());
                        I32();  // library id
                        m.isInt.push_back(false);
                        break;
                    default:
                        Fail("unsupported member type");
                }
            }
            if (kind == kClassWithMembersAndTypes) I32();  // library id
            meta = metas_.size();
            metas_.push_back(std::move(m));
            // Registered before the members are read, so an object nested in this one can already
            // reuse the layout.
            metaById_[id] = meta;
        }
        ClaimId(id);
        Object object{meta, {}};
        const std::size_t memberCount = metas_[meta].isInt.size();
        for (std::size_t i = 0; i < memberCount; ++i) {
            // The layout is looked up by index on each pass because a nested `ReadClass` may grow
            // `metas_` and move its elements, which would leave a held reference dangling.
            if (metas_[meta].isInt[i]) {
                object.members.push_back({Value::Int, I32()});
                continue;
            }
            object.members.push_back(ReadObjectValue(depth));
        }
        const std::size_t index = objects_.size();
        objects_.push_back(std::move(object));
        objectById_[id] = index;
        return index;
    }
    Value ReadObjectValue(int depth) {
        const std::uint8_t kind = U8();
        switch (kind) {
            case kMemberReference:
                return {Value::Ref, I32()};
            case kObjectNull:
                return {Value::Null, 0};
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                return {Value::Inline, static_cast<std::int32_t>(ReadClass(kind, depth + 1))};
            default:
                Fail("unsupported member value");
        }
    }
    // Accepts one shape only: a one-dimensional array whose element type binds to `Pair`. Elements
    // may be references, nulls or inline objects at this point; a null element fails later, in
    // `Resolve`.
    void ReadArray() {
        const std::int32_t id = I32();
        ClaimId(id);
        if (U8() != 0) Fail("not a single-dimension array");
        if (I32() != 1) Fail("not a one-rank array");
        const std::int32_t length = Count(AchievementBinaryLimits::kMaxPairs);
        const std::uint8_t type = U8();
        if (type != kSystemClass && type != kClass) Fail("not an array of pairs");
        if (Bind(String()) != AchievementStoredType::Pair) Fail("not an array of pairs");
        if (type == kClass) I32();
        std::vector<Value> elements;
        for (std::int32_t i = 0; i < length; ++i) elements.push_back(ReadObjectValue(0));
        arrayById_[id] = std::move(elements);
    }

    // Finds the object behind an inline value or a reference and checks its type. A null, an id
    // that names no object and an object of another type all fail alike. The returned reference
    // holds because `objects_` no longer grows once `Resolve` runs.
    const Object& Deref(const Value& value, AchievementStoredType type) {
        std::optional<std::size_t> index;
        if (value.kind == Value::Inline) index = static_cast<std::size_t>(value.number);
        if (value.kind == Value::Ref) {
            auto found = objectById_.find(value.number);
            if (found != objectById_.end()) index = found->second;
        }
        if (!index || metas_[objects_[*index].meta].type != type) Fail("not the expected object");
        return objects_[*index];
    }
    // Name and kind must both match, so an integer stored under the name of an object member
    // counts as missing.
    const Value& Member(const Object& object, std::string_view name, bool isInt) {
        const ClassMeta& meta = metas_[object.meta];
        for (std::size_t i = 0; i < meta.names.size(); ++i)
            if (meta.names[i] == name && meta.isInt[i] == isInt) return object.members[i];
        Fail("missing member " + std::string(name));
    }

    AchievementData Resolve(std::int32_t rootId) {
        const Object& root = Deref({Value::Ref, rootId}, AchievementStoredType::AchievementData);
        const Value& mapValue = Member(root, "AllProperties", false);
        const Object& map = Deref(mapValue, AchievementStoredType::Map);
        const Value& comparer = Member(map, "Comparer", false);
        // The comparer may be null; otherwise only its type is checked and its contents are
        // ignored.
        if (comparer.kind != Value::Null) Deref(comparer, AchievementStoredType::Comparer);
        const Value& pairs = Member(map, "KeyValuePairs", false);
        AchievementData out;
        if (pairs.kind == Value::Null) return out;  // an empty map stores no array
        if (pairs.kind != Value::Ref) Fail("pairs are not an array");
        auto array = arrayById_.find(pairs.number);
        if (array == arrayById_.end()) Fail("pairs are not an array");
        for (const Value& element : array->second) {
            const Object& pair = Deref(element, AchievementStoredType::Pair);
            const Object& key = Deref(Member(pair, "key", false), AchievementStoredType::Enum);
            const std::int32_t id = Member(key, "value__", true).number;
            // Valid ids are 0 to 21. Checking before the cast keeps numbers without an enumerator
            // out of the map.
            if (id < 0 || id >= kAchievementPropertyCount) Fail("unknown achievement id " + std::to_string(id));
            if (!out.AllProperties
                     .emplace(static_cast<AllAchievementPropertyIDs>(id), Member(pair, "value", true).number)
                     .second)
                Fail("achievement id stored twice");
        }
        return out;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t records_ = 0;
    std::vector<ClassMeta> metas_;
    std::vector<Object> objects_;
    std::map<std::int32_t, std::size_t> metaById_, objectById_;
    std::map<std::int32_t, std::vector<Value>> arrayById_;
    std::set<std::int32_t> ids_;
};

}  // namespace

// Only `Failure` becomes an error result; another exception, such as one for lack of memory,
// passes through to the caller.
engine::Result<AchievementData> ReadBinaryAchievementData(std::span<const std::uint8_t> bytes) {
    try {
        return Reader(bytes).Read();
    } catch (const Failure& failure) {
        return engine::Error{failure.message};
    }
}

}  // namespace LOBBY
