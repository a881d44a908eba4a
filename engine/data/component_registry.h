#pragma once
// Components that documents can name. Each registered type is made by its type name and its
// data goes through its fields():
//
//   ComponentRegistry::Register<Spinner>("Spinner");
//   {"type": "Spinner", "fields": {"DegreesPerSecond": 90, "Axis": [0, 1, 0]}}
//
// A component type registered here must be default-constructible, and constructible and
// destructible outside a world (templates keep an unattached copy of each component as the
// pattern instances are copied from): do world work in OnWake / OnDestroy, not in constructors.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/data/fields.h"

namespace rd {

// Original object → its copy, for remapping the references of a cloned tree.
using ObjectMap = std::unordered_map<const Object*, Object*>;

// Gives the target of each Ref field in WalkRefs order while a template instance is bound.
class RefBinder {
public:
    virtual ~RefBinder() = default;
    // The object for the Ref with this ordinal, or nullptr to leave it as copied.
    virtual SceneObject* Target(size_t ordinal) = 0;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*make)() = nullptr;
    // Reads a "fields" object into the component.
    bool (*read)(Component&, const Json& fields, ReadContext& ctx) = nullptr;
    // Writes the fields as the members of one JSON object (without braces).
    void (*write)(const Component&, std::string& out, const WriteContext& ctx) = nullptr;
    void (*copy)(const Component& from, Component& to) = nullptr;
    // References to originals of a cloned tree are turned into references to their copies.
    void (*remap)(Component&, const ObjectMap& map) = nullptr;
    void (*bind)(Component&, RefBinder& binder) = nullptr;
    // Field paths of the component's Ref fields in WalkRefs order.
    std::vector<std::string> (*refPaths)(Component&) = nullptr;
};

namespace detail {
template <class T>
struct ComponentOps {
    static std::unique_ptr<Component> Make() { return std::make_unique<T>(); }
    static bool Read(Component& c, const Json& j, ReadContext& ctx) {
        if constexpr (HasFields<T>)
            return ReadJsonMembers(j, static_cast<T&>(c), ctx);
        else
            return ExpectType(j, Json::Type::Object, ctx);
    }
    static void Write(const Component& c, std::string& out, const WriteContext& ctx) {
        if constexpr (HasFields<T>) WriteJsonMembers(out, static_cast<const T&>(c), ctx);
    }
    static void Copy(const Component& from, Component& to) {
        if constexpr (HasFields<T>) CopyFields(static_cast<const T&>(from), static_cast<T&>(to));
    }
    static void Remap(Component& c, const ObjectMap& map) {
        if constexpr (HasFields<T>) {
            auto fn = [&](auto& ref) {
                using R = std::decay_t<decltype(ref)>;
                using Target = typename IsRef<R>::Target;
                Target* t = ref.get();
                if (!t) return;
                auto it = map.find(static_cast<const Object*>(t));
                if (it != map.end()) ref = R(static_cast<Target*>(it->second));
            };
            WalkRefs(static_cast<T&>(c), fn);
        }
    }
    static void Bind(Component& c, RefBinder& binder) {
        if constexpr (HasFields<T>) {
            size_t ordinal = 0;
            auto fn = [&](auto& ref) {
                using R = std::decay_t<decltype(ref)>;
                using Target = typename IsRef<R>::Target;
                if (SceneObject* go = binder.Target(ordinal)) ref = R(PickFromObject<Target>(go));
                ++ordinal;
            };
            WalkRefs(static_cast<T&>(c), fn);
        }
    }
    static std::vector<std::string> RefPaths(Component& c) {
        std::vector<std::string> out;
        if constexpr (HasFields<T>) {
            std::string path;
            CollectRefPaths(static_cast<T&>(c), path, out);
        }
        return out;
    }
};
}  // namespace detail

class ComponentRegistry {
public:
    // Makes T known under `name`. Registering the same pair again is harmless; a name already
    // taken by another type is refused with an error.
    template <class T>
    static bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>,
                      "only components other than Transform are registered");
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        t.make = &detail::ComponentOps<T>::Make;
        t.read = &detail::ComponentOps<T>::Read;
        t.write = &detail::ComponentOps<T>::Write;
        t.copy = &detail::ComponentOps<T>::Copy;
        t.remap = &detail::ComponentOps<T>::Remap;
        t.bind = &detail::ComponentOps<T>::Bind;
        t.refPaths = &detail::ComponentOps<T>::RefPaths;
        return Add(std::move(t));
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    // The registered type of a live component, or nullptr.
    static const ComponentType* Of(const Component& c) { return Find(typeid(c)); }

private:
    static bool Add(ComponentType type);
};

}  // namespace rd
