#pragma once
// Reading JSON into objects through their fields(). Included by fields.h.
//
// A member missing from the document leaves its field as it was; members the object has no field
// for are ignored (or warned about, for templates); a value of the wrong type is an error that
// names the source, the position and the field path ("categories[0].items[2].isBuyed").
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/data/fields.h"

namespace rd {

struct ReadContext {
    std::string source;                 // the file or stored key named in messages
    bool warnUnknownMembers = false;    // templates warn; stored records ignore them silently
    std::vector<std::string> warnings;  // full messages
    std::string error;                  // the first error; empty while all is well
    RefReader* refs = nullptr;          // nullptr: a reference is an error here
    std::string scope;                  // what is being read ("Rider/Rig [BipedIK]"), for messages
    std::string path;                   // the field path being read, inside the scope

    // Records the first error at `at` and returns false.
    bool Fail(const Json& at, std::string_view problem);
    void Warn(const Json& at, std::string_view problem);
    std::string Where(const Json& at) const;
};

const char* JsonTypeName(Json::Type t);

// Keeps ctx.path extended by one step while it lives.
class FieldPathStep {
public:
    FieldPathStep(std::string& path, const char* name) : path_(path), size_(path.size()) {
        if (!path.empty()) path += '.';
        path += name;
    }
    FieldPathStep(std::string& path, size_t index) : path_(path), size_(path.size()) {
        path += '[';
        path += std::to_string(index);
        path += ']';
    }
    ~FieldPathStep() { path_.resize(size_); }
    FieldPathStep(const FieldPathStep&) = delete;
    FieldPathStep& operator=(const FieldPathStep&) = delete;

private:
    std::string& path_;
    size_t size_;
};

template <class T>
bool ReadJsonValue(const Json& j, T& out, ReadContext& ctx);

bool ReadFloatArray(const Json& j, float* out, size_t minCount, size_t count, ReadContext& ctx);
bool ReadWholeNumber(const Json& j, double lo, double hi, double& out, ReadContext& ctx);
bool ExpectType(const Json& j, Json::Type type, ReadContext& ctx);

template <class T>
struct JsonFieldReader {
    const Json& object;
    ReadContext& ctx;
    bool ok = true;
    template <class F>
    void operator()(const char* name, F& field) {
        if (!ok) return;
        const Json* m = object.Find(name);
        if (!m) return;
        FieldPathStep step(ctx.path, name);
        ok = ReadJsonValue(*m, field, ctx);
    }
};

struct FieldNameCollector {
    std::vector<const char*> names;
    template <class F>
    void operator()(const char* name, F&) {
        names.push_back(name);
    }
};

void WarnUnknownMembers(const Json& object, const std::vector<const char*>& known,
                        ReadContext& ctx);

// Reads the members of `object` into the fields of `target`.
template <class T>
bool ReadJsonMembers(const Json& object, T& target, ReadContext& ctx) {
    if (!ExpectType(object, Json::Type::Object, ctx)) return false;
    JsonFieldReader<T> r{object, ctx};
    target.fields(r);
    if (r.ok && ctx.warnUnknownMembers) {
        FieldNameCollector names;
        target.fields(names);
        WarnUnknownMembers(object, names.names, ctx);
    }
    return r.ok;
}

template <class T>
bool ReadJsonValue(const Json& j, T& out, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!ExpectType(j, Json::Type::Bool, ctx)) return false;
        out = j.asBool();
        return true;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using I =
            std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
        using U = typename I::type;
        double d;
        if (!ReadWholeNumber(j, static_cast<double>(std::numeric_limits<U>::lowest()),
                             static_cast<double>(std::numeric_limits<U>::max()), d, ctx))
            return false;
        out = static_cast<T>(static_cast<U>(d));
        return true;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!ExpectType(j, Json::Type::Number, ctx)) return false;
        T v = static_cast<T>(j.asNumber());
        if (!std::isfinite(v)) return ctx.Fail(j, "number out of range for a float");
        out = v;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!ExpectType(j, Json::Type::String, ctx)) return false;
        out = j.asString();
        return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        float f[2];
        if (!ReadFloatArray(j, f, 2, 2, ctx)) return false;
        out = Vec2{f[0], f[1]};
        return true;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        float f[3];
        if (!ReadFloatArray(j, f, 3, 3, ctx)) return false;
        out = Vec3{f[0], f[1], f[2]};
        return true;
    } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
        float f[4];
        if (!ReadFloatArray(j, f, 4, 4, ctx)) return false;
        out = T{f[0], f[1], f[2], f[3]};
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        float f[4] = {0, 0, 0, 1};  // alpha 1 unless given
        if (!ReadFloatArray(j, f, 3, 4, ctx)) return false;
        out = Color{f[0], f[1], f[2], f[3]};
        return true;
    } else if constexpr (std::is_same_v<T, Json>) {
        out = j;
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!ExpectType(j, Json::Type::Array, ctx)) return false;
        T list(j.items().size());
        for (size_t i = 0; i < list.size(); ++i) {
            FieldPathStep step(ctx.path, i);
            // Vector elements start from their default value: a missing member stays default.
            typename T::value_type item{};
            if (!ReadJsonValue(j.items()[i], item, ctx)) return false;
            list[i] = std::move(item);
        }
        out = std::move(list);
        return true;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        out.reset();
        if (j.isNull()) return true;
        if (!ExpectType(j, Json::Type::String, ctx)) return false;
        if (!ctx.refs) return ctx.Fail(j, "references to objects are only read in templates");
        ctx.refs->Found(j.asString(), j, &CanPick<Target>, ctx.path);
        return true;
    } else if constexpr (HasFields<T>) {
        return ReadJsonMembers(j, out, ctx);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

struct ReadResult {
    bool ok = true;
    std::string error;
    std::vector<std::string> warnings;
    explicit operator bool() const { return ok; }
};

// Reads a parsed document into `record`. All or nothing: on an error `record` is unchanged.
template <class T>
ReadResult ReadJson(const Json& value, T& record, std::string_view source = {}) {
    ReadContext ctx;
    ctx.source = std::string(source);
    T copy = record;
    ReadResult r;
    r.ok = ReadJsonValue(value, copy, ctx);
    r.error = std::move(ctx.error);
    r.warnings = std::move(ctx.warnings);
    if (r.ok) record = std::move(copy);
    return r;
}

// Parses `text` and reads it into `record`; malformed text is an error and leaves it unchanged.
template <class T>
ReadResult ReadJsonText(std::string_view text, T& record, std::string_view source = {}) {
    JsonParse p = Json::Parse(text);
    if (!p.ok()) {
        ReadResult r;
        r.ok = false;
        r.error = p.error.Describe(source);
        return r;
    }
    return ReadJson(p.value, record, source);
}

}  // namespace rd
