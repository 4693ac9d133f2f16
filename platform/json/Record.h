#pragma once
// Records <-> JSON by member name.
//
// A record lists its members once, in the order they are written:
//
//     struct NotificationData {
//         long long time = 0;
//         std::string title;
//         std::optional<std::string> payload;
//         template <class V> void Visit(V& v) {
//             v("time", time);
//             v("title", title, {.secondKey = "msgTitle"});
//             v("payload", payload);
//         }
//     };
//
// Writing: every member in that order; an empty optional or null pointer is written as null, never omitted;
// enums as numbers; map keys of enums with EnumNames as the names. Reading: a member is matched by its exact
// name, else case-insensitively; missing members keep their defaults, unknown members are ignored, a member of
// the wrong type is an error. JSON null reads as the empty value (0, false, "", nullopt, nullptr).
// Scalars are read leniently: a text member takes a number's text, a number member takes a numeric text.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <forward_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Input.h"
#include "platform/json/Json.h"
#include "platform/json/View.h"

namespace platform::json {

enum class Access {
    ReadWrite,
    ReadOnly,   ///< read from documents, not written (a member whose writing is switched off)
    WriteOnly,  ///< written, never taken from a document (a value the sender computes)
};

struct Member {
    /// A second key the member is also read from; it is taken first, and the member's own name, when present
    /// and not already used by another member's second key, overrides it.
    const char* secondKey = nullptr;
    Access access = Access::ReadWrite;
};

/// Specialise to write an enum as its names where it is a map key:
///     template <> struct platform::json::EnumNames<Kind> {
///         static constexpr std::pair<Kind, const char*> values[] = {{Kind::A, "A"}, {Kind::B, "B"}};
///     };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

/// The name of an enum value, or nullptr when it has none.
template <NamedEnum E>
const char* EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::values)
        if (v == value) return name;
    return nullptr;
}

/// The value of a name: exact first, then case-insensitive.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumNames<E>::values)
        if (name == n) return v;
    for (const auto& [v, n] : EnumNames<E>::values)
        if (EqualsIgnoreCase(name, n)) return v;
    return std::nullopt;
}

/// How one C++ type is written and read. Specialise for types of your own that are not records, with
/// `static void Write(Tree&, const T&)` and `template <class In> static Status Read(const In&, T&)`, where In is
/// detail::TreeIn or detail::ViewIn.
template <class T, class Enable = void>
struct Codec;

namespace detail {

// Error messages carry the path of the failing member: "players[2].name: expected a string".
inline std::string Nest(std::string_view step, const std::string& inner) {
    std::string out(step);
    if (!inner.empty() && inner[0] != ':' && inner[0] != '[') out += '.';
    return out + inner;
}
inline Status Fail(std::string_view what) {
    return Error{": " + std::string(what)};
}
template <class In>
std::string Describe(const In& v) {
    return v.TypeName();
}

class RecordWriter {
public:
    explicit RecordWriter(Tree& out) : out_(out) {}

    template <class T>
    void operator()(const char* name, const T& field, Member member = {}) {
        if (member.access == Access::ReadOnly) return;
        Codec<T>::Write(out_[name], field);
    }

private:
    Tree& out_;
};

// Reads one object's members into a record in two passes: second keys first, then members' own names.
template <class In>
class RecordReader {
public:
    enum class Pass { SecondKeys, Names };

    explicit RecordReader(const In& object) {
        slots_.reserve(object.MemberCount());
        object.ForEachMember([this](std::string_view key, const In& value, bool stable) {
            if (!stable) key = ownedKeys_.emplace_front(key);
            slots_.push_back({key, value, false});
        });
    }

    void Start(Pass pass) {
        pass_ = pass;
        cursor_ = 0;
    }

    template <class T>
    void operator()(const char* name, T& field, Member member = {}) {
        if (!status_.Ok() || member.access == Access::WriteOnly) return;
        const char* key = name;
        if (pass_ == Pass::SecondKeys) {
            if (member.secondKey == nullptr) return;
            key = member.secondKey;
        }
        const std::size_t index = Find(key);
        if (index == npos) return;
        slots_[index].used = true;
        Status s = Codec<T>::Read(slots_[index].value, field);
        if (!s) status_ = Error{Nest(key, s.Message())};
    }

    const Status& Result() const { return status_; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Members usually arrive in the order they are declared, so the search starts after the last match.
    std::size_t Find(std::string_view key) {
        const std::size_t n = slots_.size();
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t i = cursor_ + k;
            if (i >= n) i -= n;
            if (!slots_[i].used && slots_[i].key == key) {
                cursor_ = i + 1;
                return i;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!slots_[i].used && EqualsIgnoreCase(slots_[i].key, key)) return i;
        }
        return npos;
    }

    struct Slot {
        std::string_view key;
        In value;
        bool used;
    };
    std::vector<Slot> slots_;
    std::forward_list<std::string> ownedKeys_;  // unescaped names; allocates nothing when there are none
    Pass pass_ = Pass::Names;
    std::size_t cursor_ = 0;
    Status status_;
};

}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::RecordWriter& w, detail::RecordReader<detail::TreeIn>& r,
                                                detail::RecordReader<detail::ViewIn>& vr) {
    t.Visit(w);
    t.Visit(r);
    t.Visit(vr);
};

/// Writes a value (a record, scalar, container or tree) as a tree.
template <class T>
Tree ToTree(const T& value) {
    Tree out;
    Codec<T>::Write(out, value);
    return out;
}

/// Reads a value from a tree; on error the value may be partly filled.
template <class T>
Status FromTree(const Tree& tree, T& value) {
    Status s = Codec<T>::Read(detail::TreeIn(tree), value);
    if (s.Ok() || s.Message().rfind(": ", 0) != 0) return s;
    return Error{s.Message().substr(2)};
}

/// Reads a value from the node `index` of a view.
template <class T>
Status FromView(const View& view, std::uint32_t index, T& value) {
    Status s = Codec<T>::Read(detail::ViewIn(view, index), value);
    if (s.Ok() || s.Message().rfind(": ", 0) != 0) return s;
    return Error{s.Message().substr(2)};
}

/// A value as compact JSON text.
template <class T>
std::string Encode(const T& value) {
    return WriteCompact(ToTree(value));
}

/// A value read from JSON text; a malformed or mistyped document is an error, never an exception.
template <class T>
Result<T> Decode(std::string_view text) {
    auto view = View::Parse(text);
    if (!view) return Error{view.Message()};
    T value{};
    Status s = FromView(view.Value(), 0, value);
    if (!s) return Error{s.Message()};
    return value;
}

// ---- codecs ----

template <>
struct Codec<bool> {
    static void Write(Tree& out, bool v) { out = v; }
    template <class In>
    static Status Read(const In& in, bool& v) {
        if (in.IsBool()) {
            v = in.GetBool();
        } else if (in.IsNull()) {
            v = false;
        } else {
            return detail::Fail("expected a boolean, got " + detail::Describe(in));
        }
        return {};
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Write(Tree& out, T v) { out = v; }
    template <class In>
    static Status Read(const In& in, T& v) {
        if (in.IsNull()) {
            v = 0;
            return {};
        }
        if (in.IsNumber()) {
            std::int64_t s = 0;
            std::uint64_t u = 0;
            double d = 0;
            switch (in.Number(s, u, d)) {
                case detail::NumberClass::Signed:
                    return Store(s, v);
                case detail::NumberClass::Unsigned:
                    return Store(u, v);
                case detail::NumberClass::Float:
                    if (std::trunc(d) != d || !(d >= -9.2e18 && d <= 9.2e18))
                        return detail::Fail("expected an integer");
                    return Store(static_cast<std::int64_t>(d), v);
                case detail::NumberClass::OutOfRange:
                    return detail::Fail("integer out of range");
            }
        }
        if (in.IsString()) {
            const std::string s = in.String();
            T parsed{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec != std::errc{} || end != s.data() + s.size() || s.empty())
                return detail::Fail("expected an integer, got a non-numeric string");
            v = parsed;
            return {};
        }
        return detail::Fail("expected an integer, got " + detail::Describe(in));
    }

private:
    template <class W>
    static Status Store(W w, T& v) {
        if (!std::in_range<T>(w)) return detail::Fail("integer out of range");
        v = static_cast<T>(w);
        return {};
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Write(Tree& out, T v) {
        if (std::isfinite(v)) {
            out = v;
        } else {
            out = nullptr;  // JSON has no NaN or infinity
        }
    }
    template <class In>
    static Status Read(const In& in, T& v) {
        if (in.IsNumber()) {
            std::int64_t s = 0;
            std::uint64_t u = 0;
            double d = 0;
            switch (in.Number(s, u, d)) {
                case detail::NumberClass::Signed:
                    v = static_cast<T>(s);
                    break;
                case detail::NumberClass::Unsigned:
                    v = static_cast<T>(u);
                    break;
                case detail::NumberClass::Float:
                    v = static_cast<T>(d);
                    break;
                case detail::NumberClass::OutOfRange:
                    return detail::Fail("number out of range");
            }
        } else if (in.IsNull()) {
            v = 0;
        } else if (in.IsString()) {
            const std::string s = in.String();
            double parsed = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec != std::errc{} || end != s.data() + s.size() || s.empty())
                return detail::Fail("expected a number, got a non-numeric string");
            v = static_cast<T>(parsed);
        } else {
            return detail::Fail("expected a number, got " + detail::Describe(in));
        }
        return {};
    }
};

template <>
struct Codec<std::string> {
    static void Write(Tree& out, const std::string& v) { out = v; }
    template <class In>
    static Status Read(const In& in, std::string& v) {
        if (in.IsString()) {
            v = in.String();
        } else if (in.IsNull()) {
            v.clear();
        } else if (in.IsNumber() || in.IsBool()) {
            v = in.ScalarText();
        } else {
            return detail::Fail("expected a string, got " + detail::Describe(in));
        }
        return {};
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void Write(Tree& out, E v) { out = static_cast<U>(v); }
    template <class In>
    static Status Read(const In& in, E& v) {
        U u{};
        Status s = Codec<U>::Read(in, u);
        if (s) v = static_cast<E>(u);
        return s;
    }
};

template <>
struct Codec<Tree> {
    static void Write(Tree& out, const Tree& v) { out = v; }
    template <class In>
    static Status Read(const In& in, Tree& v) {
        v = in.ToTree();
        return {};
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static void Write(Tree& out, const std::optional<T>& v) {
        if (v) {
            Codec<T>::Write(out, *v);
        } else {
            out = nullptr;
        }
    }
    template <class In>
    static Status Read(const In& in, std::optional<T>& v) {
        if (in.IsNull()) {
            v.reset();
            return {};
        }
        T value{};
        Status s = Codec<T>::Read(in, value);
        if (s) v = std::move(value);
        return s;
    }
};

template <class T>
struct Codec<std::shared_ptr<T>> {
    static void Write(Tree& out, const std::shared_ptr<T>& v) {
        if (v) {
            Codec<T>::Write(out, *v);
        } else {
            out = nullptr;
        }
    }
    template <class In>
    static Status Read(const In& in, std::shared_ptr<T>& v) {
        if (in.IsNull()) {
            v.reset();
            return {};
        }
        auto value = std::make_shared<T>();
        Status s = Codec<T>::Read(in, *value);
        if (s) v = std::move(value);
        return s;
    }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static void Write(Tree& out, const std::vector<T, A>& v) {
        out = Tree::array();
        for (const auto& item : v) {
            Tree slot;
            Codec<T>::Write(slot, item);
            out.push_back(std::move(slot));
        }
    }
    template <class In>
    static Status Read(const In& in, std::vector<T, A>& v) {
        v.clear();
        if (in.IsNull()) return {};
        if (!in.IsArray()) return detail::Fail("expected an array, got " + detail::Describe(in));
        Status status;
        in.ForEachElement([&](std::size_t i, const In& element) {
            if (!status) return;
            T item{};
            Status s = Codec<T>::Read(element, item);
            if (!s) {
                status = Error{detail::Nest("[" + std::to_string(i) + "]", s.Message())};
                return;
            }
            v.push_back(std::move(item));
        });
        return status;
    }
};

namespace detail {

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (NamedEnum<K>) {
        const char* name = EnumName(key);
        return name ? name : std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else {
        static_assert(std::is_integral_v<K>, "map keys are strings, enums or integers");
        return std::to_string(key);
    }
}

template <class K>
bool KeyFromText(const std::string& text, K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        key = text;
        return true;
    } else if constexpr (NamedEnum<K>) {
        if (auto v = EnumFromName<K>(text)) {
            key = *v;
            return true;
        }
        return false;
    } else {
        Tree asText = text;
        return Codec<K>::Read(TreeIn(asText), key).Ok();
    }
}

}  // namespace detail

template <class K, class V, class C, class A>
struct Codec<std::map<K, V, C, A>> {
    static void Write(Tree& out, const std::map<K, V, C, A>& v) {
        out = Tree::object();
        for (const auto& [key, value] : v) Codec<V>::Write(out[detail::KeyText(key)], value);
    }
    template <class In>
    static Status Read(const In& in, std::map<K, V, C, A>& v) {
        v.clear();
        if (in.IsNull()) return {};
        if (!in.IsObject()) return detail::Fail("expected an object, got " + detail::Describe(in));
        Status status;
        in.ForEachMember([&](std::string_view name, const In& item, bool) {
            if (!status) return;
            const std::string text(name);
            K key{};
            if (!detail::KeyFromText(text, key)) {
                status = Error{detail::Nest(text, ": unknown key")};
                return;
            }
            V value{};
            Status s = Codec<V>::Read(item, value);
            if (!s) {
                status = Error{detail::Nest(text, s.Message())};
                return;
            }
            v.insert_or_assign(std::move(key), std::move(value));
        });
        return status;
    }
};

template <Record T>
struct Codec<T> {
    static void Write(Tree& out, const T& v) {
        out = Tree::object();
        detail::RecordWriter writer(out);
        const_cast<T&>(v).Visit(writer);  // the writer only reads the members
    }
    template <class In>
    static Status Read(const In& in, T& v) {
        if (in.IsNull()) return {};
        if (!in.IsObject()) return detail::Fail("expected an object, got " + detail::Describe(in));
        detail::RecordReader<In> reader(in);
        reader.Start(detail::RecordReader<In>::Pass::SecondKeys);
        v.Visit(reader);
        if (!reader.Result()) return reader.Result();
        reader.Start(detail::RecordReader<In>::Pass::Names);
        v.Visit(reader);
        return reader.Result();
    }
};

}  // namespace platform::json
