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
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Json.h"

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
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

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

/// How one C++ type is written and read. Specialise for types of your own that are not records.
template <class T, class Enable = void>
struct Codec;

namespace detail {

// Error messages carry the path of the failing member: "players[2].name: expected a string".
inline std::string Nest(std::string_view step, const std::string& inner) {
    std::string out(step);
    if (!inner.empty() && inner[0] != ':' && inner[0] != '[') out += '.';
    return out + inner;
}
inline Status Fail(std::string_view what) { return Error{": " + std::string(what)}; }
inline std::string Describe(const Tree& v) { return v.type_name(); }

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

class RecordReader {
public:
    enum class Pass { SecondKeys, Names };

    RecordReader(const Tree::object_t& object, std::vector<char>& used, Pass pass)
        : object_(object), used_(used), pass_(pass) {}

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
        used_[index] = 1;
        Status s = Codec<T>::Read((object_.begin() + static_cast<std::ptrdiff_t>(index))->second, field);
        if (!s) status_ = Error{Nest(key, s.Message())};
    }

    const Status& Result() const { return status_; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Members usually arrive in the order they are declared, so the search starts after the last match.
    std::size_t Find(std::string_view key) {
        const std::size_t n = object_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (cursor_ + k) % n;
            if (!used_[i] && (object_.begin() + static_cast<std::ptrdiff_t>(i))->first == key) {
                cursor_ = i + 1;
                return i;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!used_[i] && EqualsIgnoreCase((object_.begin() + static_cast<std::ptrdiff_t>(i))->first, key))
                return i;
        }
        return npos;
    }

    const Tree::object_t& object_;
    std::vector<char>& used_;
    Pass pass_;
    std::size_t cursor_ = 0;
    Status status_;
};

}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::RecordWriter& w, detail::RecordReader& r) {
    t.Visit(w);
    t.Visit(r);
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
    Status s = Codec<T>::Read(tree, value);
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
    auto tree = Parse(text);
    if (!tree) return Error{tree.Message()};
    T value{};
    Status s = FromTree(tree.Value(), value);
    if (!s) return Error{s.Message()};
    return value;
}

// ---- codecs ----

template <>
struct Codec<bool> {
    static void Write(Tree& out, bool v) { out = v; }
    static Status Read(const Tree& in, bool& v) {
        if (in.is_boolean()) {
            v = in.get<bool>();
        } else if (in.is_null()) {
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
    static Status Read(const Tree& in, T& v) {
        if (in.is_null()) {
            v = 0;
            return {};
        }
        if (in.is_number_unsigned()) return Store(in.get<std::uint64_t>(), v);
        if (in.is_number_integer()) return Store(in.get<std::int64_t>(), v);
        if (in.is_number_float()) {
            const double d = in.get<double>();
            if (std::trunc(d) != d || !(d >= -9.2e18 && d <= 9.2e18)) return detail::Fail("expected an integer");
            return Store(static_cast<std::int64_t>(d), v);
        }
        if (in.is_string()) {
            const auto& s = in.get_ref<const std::string&>();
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
    static Status Read(const Tree& in, T& v) {
        if (in.is_number()) {
            v = in.get<T>();
        } else if (in.is_null()) {
            v = 0;
        } else if (in.is_string()) {
            const auto& s = in.get_ref<const std::string&>();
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
    static Status Read(const Tree& in, std::string& v) {
        if (in.is_string()) {
            v = in.get_ref<const std::string&>();
        } else if (in.is_null()) {
            v.clear();
        } else if (in.is_number() || in.is_boolean()) {
            v = ScalarText(in);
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
    static Status Read(const Tree& in, E& v) {
        U u{};
        Status s = Codec<U>::Read(in, u);
        if (s) v = static_cast<E>(u);
        return s;
    }
};

template <>
struct Codec<Tree> {
    static void Write(Tree& out, const Tree& v) { out = v; }
    static Status Read(const Tree& in, Tree& v) {
        v = in;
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
    static Status Read(const Tree& in, std::optional<T>& v) {
        if (in.is_null()) {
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
    static Status Read(const Tree& in, std::shared_ptr<T>& v) {
        if (in.is_null()) {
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
    static Status Read(const Tree& in, std::vector<T, A>& v) {
        v.clear();
        if (in.is_null()) return {};
        if (!in.is_array()) return detail::Fail("expected an array, got " + detail::Describe(in));
        v.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            T item{};
            Status s = Codec<T>::Read(in[i], item);
            if (!s) return Error{detail::Nest("[" + std::to_string(i) + "]", s.Message())};
            v.push_back(std::move(item));
        }
        return {};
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
        return Codec<K>::Read(asText, key).Ok();
    }
}

}  // namespace detail

template <class K, class V, class C, class A>
struct Codec<std::map<K, V, C, A>> {
    static void Write(Tree& out, const std::map<K, V, C, A>& v) {
        out = Tree::object();
        for (const auto& [key, value] : v) Codec<V>::Write(out[detail::KeyText(key)], value);
    }
    static Status Read(const Tree& in, std::map<K, V, C, A>& v) {
        v.clear();
        if (in.is_null()) return {};
        if (!in.is_object()) return detail::Fail("expected an object, got " + detail::Describe(in));
        for (const auto& [text, item] : in.items()) {
            K key{};
            if (!detail::KeyFromText(text, key)) return Error{detail::Nest(text, ": unknown key")};
            V value{};
            Status s = Codec<V>::Read(item, value);
            if (!s) return Error{detail::Nest(text, s.Message())};
            v.insert_or_assign(std::move(key), std::move(value));
        }
        return {};
    }
};

template <Record T>
struct Codec<T> {
    static void Write(Tree& out, const T& v) {
        out = Tree::object();
        detail::RecordWriter writer(out);
        const_cast<T&>(v).Visit(writer);  // the writer only reads the members
    }
    static Status Read(const Tree& in, T& v) {
        if (in.is_null()) return {};
        if (!in.is_object()) return detail::Fail("expected an object, got " + detail::Describe(in));
        const auto& object = in.get_ref<const Tree::object_t&>();
        std::vector<char> used(object.size(), 0);
        detail::RecordReader second(object, used, detail::RecordReader::Pass::SecondKeys);
        v.Visit(second);
        if (!second.Result()) return second.Result();
        detail::RecordReader names(object, used, detail::RecordReader::Pass::Names);
        v.Visit(names);
        return names.Result();
    }
};

}  // namespace platform::json
