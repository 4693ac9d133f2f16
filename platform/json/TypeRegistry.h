#pragma once
// Decoding by type name: a table of the record types of one family (all deriving from Base), each known by the
// name that travels with it. Safe to use from several threads; registering is usually done once at start-up.

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/json/Record.h"

namespace platform::json {

template <class Base>
class TypeRegistry {
public:
    template <class T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<Base, T>, "registered types derive from the family's base");
        Entry entry;
        entry.name = name;
        entry.decode = [](const Tree& tree) -> Result<std::shared_ptr<Base>> {
            auto object = std::make_shared<T>();
            Status s = FromTree(tree, *object);
            if (!s) return Error{s.Message()};
            return std::shared_ptr<Base>(std::move(object));
        };
        entry.decodeView = [](const View& view) -> Result<std::shared_ptr<Base>> {
            auto object = std::make_shared<T>();
            Status s = FromView(view, 0, *object);
            if (!s) return Error{s.Message()};
            return std::shared_ptr<Base>(std::move(object));
        };
        entry.encode = [](const Base& object) { return ToTree(static_cast<const T&>(object)); };
        std::unique_lock lock(mutex_);
        byType_[std::type_index(typeid(T))] = name;
        byName_[std::move(name)] = std::move(entry);
    }

    bool Knows(std::string_view name) const {
        std::shared_lock lock(mutex_);
        return byName_.find(std::string(name)) != byName_.end();
    }

    /// The registered name of an object's dynamic type, or "" when it is not registered.
    std::string NameOf(const Base& object) const {
        std::shared_lock lock(mutex_);
        auto it = byType_.find(std::type_index(typeid(object)));
        return it == byType_.end() ? std::string() : it->second;
    }

    /// Builds the type called `name` from the tree (names match exactly).
    Result<std::shared_ptr<Base>> Decode(std::string_view name, const Tree& tree) const {
        std::function<Result<std::shared_ptr<Base>>(const Tree&)> decode;
        {
            std::shared_lock lock(mutex_);
            auto it = byName_.find(std::string(name));
            if (it == byName_.end()) return Error{"unknown type " + std::string(name)};
            decode = it->second.decode;
        }
        return decode(tree);
    }

    /// Builds the type named by the member `typeField` of the tree.
    Result<std::shared_ptr<Base>> Decode(const Tree& tree, std::string_view typeField) const {
        if (!tree.is_object()) return Error{std::string("expected an object, got ") + tree.type_name()};
        auto it = tree.find(typeField);
        if (it == tree.end() || !it->is_string()) return Error{"missing type member " + std::string(typeField)};
        return Decode(it->template get_ref<const std::string&>(), tree);
    }

    /// Builds the type named by the member `typeField` straight from JSON text (the fast path for messages).
    Result<std::shared_ptr<Base>> DecodeText(std::string_view text, std::string_view typeField) const {
        auto view = View::Parse(text);
        if (!view) return Error{view.Message()};
        const View& v = view.Value();
        if (v.At(0).kind != View::Kind::Object) return Error{"expected an object"};
        std::string name;
        bool found = false;
        for (std::uint32_t k = 1; k < v.At(0).end && !found; k = v.At(k + 1).end) {
            if (v.String(k) == typeField && v.At(k + 1).kind == View::Kind::String) {
                name = v.String(k + 1);
                found = true;
            }
        }
        if (!found) return Error{"missing type member " + std::string(typeField)};
        std::function<Result<std::shared_ptr<Base>>(const View&)> decode;
        {
            std::shared_lock lock(mutex_);
            auto it = byName_.find(name);
            if (it == byName_.end()) return Error{"unknown type " + name};
            decode = it->second.decodeView;
        }
        return decode(v);
    }

    /// Writes an object as its registered dynamic type.
    Result<Tree> Encode(const Base& object) const {
        std::function<Tree(const Base&)> encode;
        {
            std::shared_lock lock(mutex_);
            auto type = byType_.find(std::type_index(typeid(object)));
            if (type == byType_.end()) return Error{"type not registered"};
            encode = byName_.at(type->second).encode;
        }
        return encode(object);
    }

private:
    struct Entry {
        std::string name;
        std::function<Result<std::shared_ptr<Base>>(const Tree&)> decode;
        std::function<Result<std::shared_ptr<Base>>(const View&)> decodeView;
        std::function<Tree(const Base&)> encode;
    };

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace platform::json
