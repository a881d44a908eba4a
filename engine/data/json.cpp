/*
 * Holds the parts of Json that are not inline: lookup, building, comparison and writing. Write
 * starts an empty string and WriteTo walks the tree, appending every piece to that one string.
 * Strings and member names go through AppendQuoted, numbers through AppendDouble, which picks the
 * integer form or the search in AppendShortest. Asking a value for another kind yields an empty
 * result instead of an error, so callers can chain lookups and test only the end.
 */
#include "engine/data/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rd {

namespace {
// asString returns a reference, so the wrong-kind case needs a string that outlives the call.
const std::string kEmpty;
}

const std::string& Json::asString() const {
    return type_ == Type::String ? string_ : kEmpty;
}

size_t Json::size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Object) return members_.size();
    return 0;
}

// Searches from the back because the reader stores repeated keys as separate members:
// {"a":1,"a":2} gives 2. The pointer leads into members_, so appending a member later may
// invalidate it.
const Json* Json::Find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

// Call this on a null or an array; no other kind is converted. The returned reference lasts until
// a later Push makes the vector grow.
Json& Json::Push(Json value) {
    if (type_ == Type::Null) type_ = Type::Array;
    items_.push_back(std::move(value));
    return items_.back();
}

Json& Json::Set(std::string key, Json value) {
    if (type_ == Type::Null) type_ = Type::Object;
    // An existing member is replaced where it stands, so the written order does not change.
    for (auto& m : members_)
        if (m.key == key) return m.value = std::move(value);
    members_.push_back({std::move(key), std::move(value)});
    return members_.back().value;
}

// Source positions are left out, so a parsed value can equal one built in code.
bool Json::operator==(const Json& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Number:
            // Plain double comparison: 0 equals -0 although they are written differently, and NaN
            // does not equal even itself.
            return number_ == o.number_;
        case Type::String:
            return string_ == o.string_;
        case Type::Array:
            return items_ == o.items_;
        case Type::Object:
            return members_ == o.members_;
    }
    return false;
}

std::string Json::Write() const {
    std::string out;
    WriteTo(out);
    return out;
}

void Json::WriteTo(std::string& out) const {
    switch (type_) {
        case Type::Null:
            out += "null";
            return;
        case Type::Bool:
            out += bool_ ? "true" : "false";
            return;
        case Type::Number:
            JsonText::AppendDouble(out, number_);
            return;
        case Type::String:
            JsonText::AppendQuoted(out, string_);
            return;
        case Type::Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                items_[i].WriteTo(out);
            }
            out += ']';
            return;
        case Type::Object:
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out += ',';
                JsonText::AppendQuoted(out, members_[i].key);
                out += ':';
                members_[i].value.WriteTo(out);
            }
            out += '}';
            return;
    }
}

std::string JsonError::Describe(std::string_view source) const {
    std::string s;
    if (!source.empty()) {
        s.append(source);
        s += ": ";
    }
    s += "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
         std::to_string(offset) + "): " + message;
    return s;
}

namespace JsonText {

// Copies unescaped bytes in runs. For a"b the quote at index 1 flushes "a", sets run to 2 and adds
// the escape; the append after the loop brings "b".
void AppendQuoted(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters where
        // char is signed.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

namespace {

// Precision is monotone: if p significant digits read back exactly, so do p + 1. A binary
// search finds the shortest. Numbers print with "%.*g" in the C locale the engine runs in.
template <class T>
void AppendShortest(std::string& out, T v, int maxDigits) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // -0 compares equal to 0; only signbit tells them apart.
    if (v == 0) {
        out += std::signbit(v) ? "-0" : "0";
        return;
    }
    char buf[320];  // "%g" never needs more than ~25 here; sized for what the compiler assumes
    // Parses back in the type's own precision. 0.1f passes with one digit through strtof, but
    // strtod would give a double that differs from the widened float.
    auto readsBack = [&](int digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if constexpr (sizeof(T) == sizeof(float))
            return std::strtof(buf, nullptr) == v;
        else
            return std::strtod(buf, nullptr) == v;
    };
    // maxDigits itself is never tested, so it must be a count that always reads back. For the
    // double 0.1 the tries are 9, 5, 3, 2 and 1 digits, all exact, giving "0.1".
    int lo = 1, hi = maxDigits;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (readsBack(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    // The last try may have been a failed one, so buf is printed again with the digits found.
    std::snprintf(buf, sizeof buf, "%.*g", lo, static_cast<double>(v));
    out += buf;
}

}  // namespace

void AppendFloat(std::string& out, float v) {
    AppendShortest(out, v, 9);
}

void AppendDouble(std::string& out, double v) {
    // Whole numbers that fit 53 bits print as integers; that is the common case for documents.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9007199254740992.0 &&
        !(v == 0 && std::signbit(v))) {
        // Below 2^53 the cast is exact. Without this branch 1000000 would come out as "1e+06"; -0
        // is kept out because an integer would lose its sign.
        AppendInt(out, static_cast<long long>(v));
        return;
    }
    AppendShortest(out, v, 17);
}

void AppendInt(std::string& out, long long v) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the append by pointer range.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace JsonText
}  // namespace rd
