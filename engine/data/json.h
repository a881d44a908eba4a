#pragma once
// JSON documents: a value type, a strict reader (RFC 8259) and a compact writer.
//
//   JsonParse p = Json::Parse(text);
//   if (!p.ok()) Log::Error(p.error.Describe("PlayerData"));
//   std::string back = p.value.Write();          // compact, members in their order
//
// The reader never throws and never crashes on hostile text: malformed input, unpaired
// surrogates, invalid UTF-8, numbers out of double range and nesting deeper than
// Json::kMaxDepth are errors carrying the line, column and byte offset where they were found.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

struct JsonMember;

class Json {
public:
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
    // Arrays and objects nested deeper than this are refused by the reader.
    static constexpr int kMaxDepth = 256;

    // Defined after JsonMember: building or destroying a Json needs the member type complete
    // (clang with libstdc++ instantiates the vector's destructor at each constructor).
    Json();
    Json(std::nullptr_t);
    Json(bool b);
    Json(double d);
    Json(int i);
    Json(const char* s);
    Json(std::string s);
    static Json Array();
    static Json Object();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    // Accessors of the value's own kind; a wrong kind gives false, 0, "" or an empty list.
    bool asBool() const { return type_ == Type::Bool && bool_; }
    double asNumber() const { return type_ == Type::Number ? number_ : 0.0; }
    const std::string& asString() const;
    const std::vector<Json>& items() const { return items_; }
    const std::vector<JsonMember>& members() const { return members_; }
    std::vector<Json>& items() { return items_; }
    std::vector<JsonMember>& members() { return members_; }
    size_t size() const;

    // The member named `key` (the last one when a document repeats a key), or nullptr.
    const Json* Find(std::string_view key) const;
    // Appends to an array (a null value becomes an array first).
    Json& Push(Json value);
    // Sets or appends a member of an object (a null value becomes an object first).
    Json& Set(std::string key, Json value);

    // Where the reader found this value: 1-based line and column (bytes), 0 when built in code.
    uint32_t line() const { return line_; }
    uint32_t column() const { return column_; }

    static struct JsonParse Parse(std::string_view text);
    // Compact text: no white space, members in their order, numbers in shortest round-trip form.
    std::string Write() const;
    void WriteTo(std::string& out) const;

    // Deep equality; numbers compare by value, members by order and name.
    bool operator==(const Json& other) const;

private:
    friend class JsonReader;
    explicit Json(Type t);

    Type type_ = Type::Null;
    bool bool_ = false;
    uint32_t line_ = 0, column_ = 0;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<JsonMember> members_;
};

struct JsonMember {
    std::string key;
    Json value;
    bool operator==(const JsonMember&) const = default;
};

inline Json::Json() = default;
inline Json::Json(std::nullptr_t) {}
inline Json::Json(bool b) : type_(Type::Bool), bool_(b) {}
inline Json::Json(double d) : type_(Type::Number), number_(d) {}
inline Json::Json(int i) : type_(Type::Number), number_(i) {}
inline Json::Json(const char* s) : type_(Type::String), string_(s) {}
inline Json::Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
inline Json::Json(Type t) : type_(t) {}
inline Json Json::Array() {
    return Json(Type::Array);
}
inline Json Json::Object() {
    return Json(Type::Object);
}

struct JsonError {
    uint32_t line = 0, column = 0;  // 1-based; column counts bytes
    size_t offset = 0;              // bytes from the start of the text
    std::string message;
    // "<source>: line 3, column 7 (byte 42): <message>" (the source part only when given).
    std::string Describe(std::string_view source = {}) const;
};

struct JsonParse {
    Json value;
    JsonError error;
    bool failed = false;
    bool ok() const { return !failed; }
};

// Text helpers shared by every JSON writer.
namespace JsonText {
// Appends `s` as a JSON string: quotes, backslash and control characters escaped, UTF-8 kept.
void AppendQuoted(std::string& out, std::string_view s);
// Shortest decimal text that reads back to the same float (integers without a fraction).
// Not-a-number and infinities have no JSON form: they are written as null.
void AppendFloat(std::string& out, float v);
void AppendDouble(std::string& out, double v);
void AppendInt(std::string& out, long long v);
}  // namespace JsonText

}  // namespace rd
