#pragma once
// The reflection idiom shared by every record and component: a member
//
//   template <class V> void fields(V& v) { v("Speed", Speed); v("Target", Target); }
//
// that calls `v(name, field)` for each public field in declaration order. The visitors here
// write and read JSON, copy one object's fields onto another of the same type, and walk the
// `Ref` fields so instantiation can remap them.
//
// Field types and their JSON form:
//   bool                      true / false
//   integers, enums           a whole number (enums by their underlying value)
//   float, double             a number; written in the shortest form that reads back exactly
//   std::string               a string (UTF-8 kept as is)
//   Vec2, Vec3, Vec4, Quat    an array [x, y(, z(, w))]
//   Color                     an array [r, g, b, a]; reading also accepts [r, g, b] (a = 1)
//   std::vector<T>            an array of T
//   a record with fields()    an object with one member per field
//   Ref<SceneObject>, Ref<Transform>, Ref<SomeComponent>
//                             a path inside the same document ("Rig/Pelvis/Spine"), or null
//   Json                      any value, kept as it is
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/json.h"
#include "engine/math/quat.h"

namespace rd {

namespace detail {
struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
}  // namespace detail

template <class T>
concept HasFields = requires(T& t, detail::FieldProbe& p) {
    t.fields(p);
};

// Calls fields() on an object that the caller only reads through the visitor.
template <class T, class V>
void VisitFields(const T& object, V& visitor) {
    const_cast<T&>(object).fields(visitor);
}

// ---------------------------------------------------------------------------------------------
// References: a `Ref` field names an object of the same document. Only these visitors and the
// template code know how a reference is written; records without references never see them.

// Picks the object a `Ref<T>` names from the game object a path leads to.
template <class T>
T* PickFromObject(SceneObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
        return go;
    else if constexpr (std::is_same_v<T, Transform>)
        return go->transform();
    else
        return go->GetComponent<T>();
}

// How a writer turns a referenced object into a path (templates written from live objects).
class RefWriter {
public:
    virtual ~RefWriter() = default;
    // The document path of `go`, or false when it lies outside the document.
    virtual bool PathOf(const SceneObject* go, std::string& path) const = 0;
};

// Whether an object with these components can give a T (any object gives itself and its
// Transform; a component type needs a component of that type).
template <class T>
bool CanPick(const std::vector<const Component*>& components) {
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
        return true;
    } else {
        for (const Component* c : components)
            if (dynamic_cast<const T*>(c)) return true;
        return false;
    }
}
using CanPickFn = bool (*)(const std::vector<const Component*>&);

// How a reader records a reference found in a document: the path, where it was written, the
// test that its target can give the field's type, and the field path (checked and resolved once
// the whole document is known).
class RefReader {
public:
    virtual ~RefReader() = default;
    virtual void Found(const std::string& path, const Json& at, CanPickFn canPick,
                       const std::string& fieldPath) = 0;
};

template <class T>
SceneObject* OwnerOf(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
        return target;
    else
        return target->sceneObject();
}

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteContext {
    const RefWriter* refs = nullptr;
    // References that pointed outside the document and were written as null (field paths).
    std::vector<std::string>* lostRefs = nullptr;
};

template <class T>
void WriteJsonValue(std::string& out, const T& v, const WriteContext& ctx);

template <class T>
struct JsonFieldWriter {
    std::string& out;
    const WriteContext& ctx;
    bool first = true;
    template <class F>
    void operator()(const char* name, F& value) {
        if (!first) out += ',';
        first = false;
        JsonText::AppendQuoted(out, name);
        out += ':';
        WriteJsonValue(out, value, ctx);
    }
};

inline void WriteFloats(std::string& out, std::initializer_list<float> values) {
    out += '[';
    bool first = true;
    for (float f : values) {
        if (!first) out += ',';
        first = false;
        JsonText::AppendFloat(out, f);
    }
    out += ']';
}

template <class T>
void WriteJsonValue(std::string& out, const T& v, const WriteContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        JsonText::AppendInt(out, static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
        JsonText::AppendInt(out, static_cast<long long>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        JsonText::AppendFloat(out, v);
    } else if constexpr (std::is_same_v<T, double>) {
        JsonText::AppendDouble(out, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        JsonText::AppendQuoted(out, v);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        WriteFloats(out, {v.x, v.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        WriteFloats(out, {v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
        WriteFloats(out, {v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Color>) {
        WriteFloats(out, {v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<T, Json>) {
        v.WriteTo(out);
    } else if constexpr (detail::IsVector<T>::value) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            WriteJsonValue(out, v[i], ctx);
        }
        out += ']';
    } else if constexpr (detail::IsRef<T>::value) {
        SceneObject* go = OwnerOf(v.get());
        std::string path;
        if (go && ctx.refs && ctx.refs->PathOf(go, path)) {
            JsonText::AppendQuoted(out, path);
            return;
        }
        if (go && ctx.lostRefs) ctx.lostRefs->push_back(go->name);
        out += "null";
    } else if constexpr (HasFields<T>) {
        out += '{';
        JsonFieldWriter<T> w{out, ctx};
        VisitFields(v, w);
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

// Compact JSON of a record: members in declaration order, no white space.
template <class T>
std::string WriteJson(const T& record) {
    std::string out;
    WriteJsonValue(out, record, WriteContext{});
    return out;
}

// The fields of an object as one JSON object's members (without the braces).
template <class T>
void WriteJsonMembers(std::string& out, const T& object, const WriteContext& ctx) {
    JsonFieldWriter<T> w{out, ctx};
    VisitFields(object, w);
}

}  // namespace rd

#include "engine/data/fields_copy.h"
#include "engine/data/fields_read.h"
