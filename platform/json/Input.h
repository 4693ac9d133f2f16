/*
 * Lets the codecs decode a tree or a parsed view without knowing which they have. A codec first
 * asks for the kind of value, then fetches it or walks its children, each child arriving wrapped
 * in the same adapter type. Both adapters are cheap handles that own nothing, so the tree or view
 * must outlive them and any stable key taken from them.
 */
#pragma once
// The two kinds of input records are read from, behind one interface: a dynamic tree, or a node of a View
// (the fast path for decoding text). Codecs are written once against this interface.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "platform/json/View.h"

namespace platform::json::detail {

// Tells the caller which of Number's three output arguments was filled; on OutOfRange none holds a
// usable value.
enum class NumberClass { Signed, Unsigned, Float, OutOfRange };

class TreeIn {
public:
    explicit TreeIn(const Tree& tree) : t_(tree) {}

    bool IsNull() const { return t_.is_null(); }
    bool IsBool() const { return t_.is_boolean(); }
    bool IsNumber() const { return t_.is_number(); }
    bool IsString() const { return t_.is_string(); }
    bool IsArray() const { return t_.is_array(); }
    bool IsObject() const { return t_.is_object(); }
    const char* TypeName() const { return t_.type_name(); }

    // Call only after IsBool(): get<bool> throws on another type, whereas the ViewIn counterpart
    // just answers false.
    bool GetBool() const { return t_.get<bool>(); }
    NumberClass Number(std::int64_t& s, std::uint64_t& u, double& d) const {
        // Unsigned must be tested first, because is_number_integer() is also true for unsigned
        // values and those above the int64 range would then be converted wrongly.
        if (t_.is_number_unsigned()) {
            u = t_.get<std::uint64_t>();
            return NumberClass::Unsigned;
        }
        if (t_.is_number_integer()) {
            s = t_.get<std::int64_t>();
            return NumberClass::Signed;
        }
        d = t_.get<double>();
        return NumberClass::Float;
    }
    std::string String() const { return t_.get<std::string>(); }
    /// The text of a number or boolean as written.
    std::string ScalarText() const { return json::ScalarText(t_); }
    Tree ToTree() const { return t_; }

    template <class F>
    void ForEachElement(F f) const {
        std::size_t i = 0;
        for (const auto& item : t_) f(i++, TreeIn(item));
    }
    /// f(key, value, stable): `stable` says whether the key's text outlives the call.
    template <class F>
    void ForEachMember(F f) const {
        // The keys live in the tree itself, so they are passed as stable and the reader may keep
        // the views without copying.
        for (const auto& [key, value] : t_.items()) f(std::string_view(key), TreeIn(value), true);
    }
    std::size_t MemberCount() const { return t_.size(); }

private:
    const Tree& t_;
};

// A position in the view's flat node array. A container's descendants follow it directly, and a
// node's `end` is the index just past its whole subtree.
class ViewIn {
public:
    ViewIn(const View& view, std::uint32_t index) : v_(&view), i_(index) {}

    bool IsNull() const { return Kind() == View::Kind::Null; }
    bool IsBool() const { return Kind() == View::Kind::True || Kind() == View::Kind::False; }
    bool IsNumber() const { return Kind() == View::Kind::Number; }
    bool IsString() const { return Kind() == View::Kind::String; }
    bool IsArray() const { return Kind() == View::Kind::Array; }
    bool IsObject() const { return Kind() == View::Kind::Object; }
    const char* TypeName() const {
        switch (Kind()) {
            case View::Kind::Null:
                return "null";
            case View::Kind::False:
            case View::Kind::True:
                return "boolean";
            case View::Kind::Number:
                return "number";
            case View::Kind::String:
                return "string";
            case View::Kind::Array:
                return "array";
            case View::Kind::Object:
                return "object";
        }
        return "value";
    }

    bool GetBool() const { return Kind() == View::Kind::True; }
    NumberClass Number(std::int64_t& s, std::uint64_t& u, double& d) const {
        const View::Node& node = v_->At(i_);
        const char* first = node.text.data();
        const char* last = first + node.text.size();
        // Signed is tried first, so 5 is Signed here though a parsed tree reports it as Unsigned;
        // callers must accept either. 9223372036854775808 overflows int64 and becomes Unsigned,
        // and 18446744073709551616 overflows both and falls through to a double.
        if (!node.fractional) {
            if (std::from_chars(first, last, s).ec == std::errc{}) return NumberClass::Signed;
            if (std::from_chars(first, last, u).ec == std::errc{}) return NumberClass::Unsigned;
        }
        // The reader refused numbers too large for a double, so out of range here means too small: zero.
        const auto ec = std::from_chars(first, last, d).ec;
        // from_chars leaves d unmodified when the result is out of range, so the zero has to be
        // stored explicitly.
        if (ec == std::errc::result_out_of_range) d = 0;
        return ec == std::errc{} || ec == std::errc::result_out_of_range ? NumberClass::Float : NumberClass::OutOfRange;
    }
    std::string String() const { return v_->String(i_); }
    std::string ScalarText() const {
        if (IsBool()) return GetBool() ? "true" : "false";
        // Returns the number's source text, so 1.50 read into a string member stays "1.50".
        return std::string(v_->At(i_).text);
    }
    Tree ToTree() const { return v_->ToTree(i_); }

    template <class F>
    void ForEachElement(F f) const {
        std::size_t n = 0;
        // Jumping to each child's `end` skips its descendants. For [1,[2,3],4] at index 0, the
        // children are at 1, 2 and 5; stepping by one would also visit 3 and 4.
        for (std::uint32_t c = i_ + 1; c < v_->At(i_).end; c = v_->At(c).end) f(n++, ViewIn(*v_, c));
    }
    template <class F>
    void ForEachMember(F f) const {
        // Keys and values alternate as siblings: the value sits right after its key, and the next
        // key starts at the value's `end`. In {"a":[1],"b":2} the keys are at 1 and 4.
        for (std::uint32_t k = i_ + 1; k < v_->At(i_).end;) {
            const std::uint32_t value = k + 1;
            const auto& key = v_->At(k);
            // An escaped key has no ready text in the view and must be built as a temporary.
            // Passing false makes RecordReader copy it before storing it in a slot.
            if (key.escaped) {
                const std::string unescaped = v_->String(k);
                f(std::string_view(unescaped), ViewIn(*v_, value), false);  // the key dies after the call
            } else {
                f(key.text, ViewIn(*v_, value), true);
            }
            k = v_->At(value).end;
        }
    }
    // Counts key and value pairs by the same stepping, without unescaping keys, so RecordReader
    // can reserve its slots up front.
    std::size_t MemberCount() const {
        std::size_t n = 0;
        for (std::uint32_t k = i_ + 1; k < v_->At(i_).end; k = v_->At(k + 1).end) ++n;
        return n;
    }

private:
    View::Kind Kind() const { return v_->At(i_).kind; }
    const View* v_;
    std::uint32_t i_;
};

}  // namespace platform::json::detail
