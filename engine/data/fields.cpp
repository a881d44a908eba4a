/*
 * Holds the parts of JSON reading and comparing that do not depend on a record's type. The readers
 * check a value, write the result through an out parameter and return false after recording a
 * problem in the ReadContext. That context carries the source, scope and field path from which
 * messages are built. DiffJson stands apart: it walks two documents together and lists the paths
 * where they differ.
 */
#include "engine/data/fields.h"

#include <algorithm>
#include <cmath>

namespace rd {

const char* JsonTypeName(Json::Type t) {
    switch (t) {
        case Json::Type::Null:
            return "null";
        case Json::Type::Bool:
            return "a boolean";
        case Json::Type::Number:
            return "a number";
        case Json::Type::String:
            return "a string";
        case Json::Type::Array:
            return "an array";
        case Json::Type::Object:
            return "an object";
    }
    return "?";
}

std::string ReadContext::Where(const Json& at) const {
    std::string s = source;
    if (at.line() > 0) {
        if (!s.empty()) s += ": ";
        s += "line " + std::to_string(at.line()) + ", column " + std::to_string(at.column());
    }
    if (!scope.empty() || !path.empty()) {
        if (!s.empty()) s += ": ";
        s += scope;
        if (!scope.empty() && !path.empty()) s += ": ";
        s += path;
    }
    return s;
}

bool ReadContext::Fail(const Json& at, std::string_view problem) {
    // The first error wins, so a caller further out may fail again without hiding the innermost
    // cause. The result is false either way, which lets readers return this call directly.
    if (!error.empty()) return false;
    std::string where = Where(at);
    error = where.empty() ? std::string(problem) : where + ": " + std::string(problem);
    return false;
}

void ReadContext::Warn(const Json& at, std::string_view problem) {
    std::string where = Where(at);
    warnings.push_back(where.empty() ? std::string(problem) : where + ": " + std::string(problem));
}

bool ExpectType(const Json& j, Json::Type type, ReadContext& ctx) {
    if (j.type() == type) return true;
    return ctx.Fail(
        j, std::string("expected ") + JsonTypeName(type) + ", found " + JsonTypeName(j.type()));
}

bool ReadWholeNumber(const Json& j, double lo, double hi, double& out, ReadContext& ctx) {
    if (!ExpectType(j, Json::Type::Number, ctx)) return false;
    double d = j.asNumber();
    // NaN is unequal to itself and is refused here, while an infinity passes and is left to the
    // range test.
    if (d != std::floor(d)) return ctx.Fail(j, "expected a whole number, found " + j.Write());
    // The largest 64-bit integers round up to a power of two as doubles: that bound is exclusive.
    const bool tooBig = hi >= 9223372036854775807.0 ? d >= hi : d > hi;
    // With hi 255, 255 passes and 256 fails. With the largest signed 64-bit value, hi is
    // 9223372036854775808 as a double, and a number equal to it is refused because it would not
    // fit.
    if (d < lo || tooBig) return ctx.Fail(j, "number " + j.Write() + " is out of range");
    out = d;
    return true;
}

// Elements past the ones given are not written: with minCount 3 and count 4, [1, 0, 0] leaves
// out[3] alone, so the caller sets its default first. A failure midway leaves the earlier elements
// already written.
bool ReadFloatArray(const Json& j, float* out, size_t minCount, size_t count, ReadContext& ctx) {
    if (!ExpectType(j, Json::Type::Array, ctx)) return false;
    size_t n = j.items().size();
    if (n < minCount || n > count) {
        std::string want = std::to_string(count);
        if (minCount != count) want = std::to_string(minCount) + " or " + want;
        return ctx.Fail(j, "expected an array of " + want + " numbers, found " + std::to_string(n));
    }
    for (size_t i = 0; i < n; ++i) {
        const Json& e = j.items()[i];
        FieldPathStep step(ctx.path, i);
        if (!ExpectType(e, Json::Type::Number, ctx)) return false;
        // A double such as 1e39 turns into infinity as a float, so the check comes after the
        // conversion.
        float f = static_cast<float>(e.asNumber());
        if (!std::isfinite(f)) return ctx.Fail(e, "number out of range for a float");
        out[i] = f;
    }
    return true;
}

void WarnUnknownMembers(const Json& object, const std::vector<const char*>& known,
                        ReadContext& ctx) {
    for (const JsonMember& m : object.members()) {
        bool found = false;
        for (const char* k : known)
            if (m.key == k) {
                found = true;
                break;
            }
        if (!found) ctx.Warn(m.value, "unknown field '" + m.key + "' (ignored)");
    }
}

namespace {
void Diff(const Json& a, const Json& b, const std::string& path, std::vector<std::string>& out) {
    // Scalars and values of unlike type are compared whole and give one path; only two arrays or
    // two objects go deeper.
    if (a.type() != b.type() || a.isBool() || a.isNumber() || a.isString() || a.isNull()) {
        if (!(a == b)) out.push_back(path.empty() ? "(value)" : path);
        return;
    }
    if (a.isArray()) {
        // Elements are matched by index, so [1, 2] against [2] at "a" reports both "a[0]" and
        // "a[1]".
        size_t n = std::max(a.items().size(), b.items().size());
        for (size_t i = 0; i < n; ++i) {
            std::string p = path + "[" + std::to_string(i) + "]";
            if (i >= a.items().size() || i >= b.items().size())
                out.push_back(p);
            else
                Diff(a.items()[i], b.items()[i], p, out);
        }
        return;
    }
    for (const JsonMember& m : a.members()) {
        std::string p = path.empty() ? m.key : path + "." + m.key;
        const Json* other = b.Find(m.key);
        if (!other)
            out.push_back(p);
        else
            Diff(m.value, *other, p, out);
    }
    // Shared members were compared above, so this pass adds only those missing from `a`. Member
    // order never counts as a difference.
    for (const JsonMember& m : b.members())
        if (!a.Find(m.key)) out.push_back(path.empty() ? m.key : path + "." + m.key);
}
}  // namespace

std::vector<std::string> DiffJson(const Json& a, const Json& b) {
    std::vector<std::string> out;
    Diff(a, b, "", out);
    return out;
}

}  // namespace rd
