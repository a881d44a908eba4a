// The strict reader behind Json::Parse. Recursion is bounded by Json::kMaxDepth, so a hostile
// document cannot exhaust the stack; every failure becomes a JsonError, nothing throws.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/utf8.h"
#include "engine/data/json.h"

namespace rd {

// A single cursor, pos_, moves forward over the text. Each Parse method starts with it on the
// first character of its construct and, on success, leaves it just past the last one. On failure a
// method returns false with the details already in error_, so callers only pass the false upwards.
// The text is viewed, not copied, and has to outlive the reader.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    // A document is exactly one value with optional whitespace around it. For "1 2" the value 1 is
    // read, the space is skipped, and the leftover 2 is an error at offset 2. Empty text fails
    // inside ParseValue.
    JsonParse Run() {
        JsonParse out;
        SkipSpace();
        if (!ParseValue(out.value, 0)) return Fail(out);
        SkipSpace();
        if (pos_ < s_.size()) {
            Error("unexpected text after the value");
            return Fail(out);
        }
        return out;
    }

private:
    // Replaces the half-built tree with a default Json, so a failed result never carries partial
    // data. The parameter is an lvalue reference, so without std::move the return would copy.
    JsonParse Fail(JsonParse& out) {
        out.value = Json();
        out.failed = true;
        out.error = error_;
        return std::move(out);
    }

    bool Error(const char* message) { return ErrorAt(pos_, message); }
    bool ErrorAt(size_t at, std::string message) {
        if (!error_.message.empty()) return false;  // the first error is the one that matters
        error_.offset = at;
        error_.line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < at && i < s_.size(); ++i)
            if (s_[i] == '\n') {
                ++error_.line;
                lineStart = i + 1;
            }
        error_.column = static_cast<uint32_t>(at - lineStart + 1);
        error_.message = std::move(message);
        return false;
    }

    // The only place that advances line_ and lineStart_. That is enough because a raw newline can
    // only be consumed here: strings reject control characters, and numbers and literals contain
    // none.
    void SkipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
            if (c == '\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            }
            ++pos_;
        }
    }

    // Stores where the value begins, so it has to run before the cursor moves into the value. The
    // running line counters make this constant work per value, with no rescan.
    void Mark(Json& v) const {
        v.line_ = line_;
        v.column_ = static_cast<uint32_t>(pos_ - lineStart_ + 1);
    }

    bool Literal(const char* word) {
        size_t n = std::strlen(word);
        // compare clamps the length at the end of the text, so a cut-off "tru" is simply unequal.
        // What follows the word is not looked at: in "truex" the x is left for the caller, which
        // rejects it as unexpected text.
        if (s_.compare(pos_, n, word) != 0) return Error("invalid literal");
        pos_ += n;
        return true;
    }

    // The first character alone decides the kind of value. depth counts the containers around this
    // value; only arrays and objects add to it. v has to be a fresh Json, since the branches fill
    // in just the fields of their own type.
    bool ParseValue(Json& v, int depth) {
        if (pos_ >= s_.size()) return Error("unexpected end of text, expected a value");
        Mark(v);
        switch (s_[pos_]) {
            case '{':
                return ParseObject(v, depth + 1);
            case '[':
                return ParseArray(v, depth + 1);
            case '"':
                v.type_ = Json::Type::String;
                return ParseString(v.string_);
            case 't':
                v.type_ = Json::Type::Bool;
                v.bool_ = true;
                return Literal("true");
            case 'f':
                v.type_ = Json::Type::Bool;
                v.bool_ = false;
                return Literal("false");
            case 'n':
                // Sets no type, so the value stays as a default-constructed Json.
                return Literal("null");
            default:
                break;
        }
        char c = s_[pos_];
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(v);
        return Error("unexpected character, expected a value");
    }

    bool ParseArray(Json& v, int depth) {
        // The outermost container has depth 1, so exactly kMaxDepth nested levels are accepted.
        // The number in the message is written out by hand and has to follow the constant.
        if (depth > Json::kMaxDepth) return Error("nesting deeper than 256 levels");
        v.type_ = Json::Type::Array;
        ++pos_;
        SkipSpace();
        // The empty array is settled before the loop because the loop demands a value on each
        // pass. That demand is also what refuses a trailing comma: in "[1,]" ParseValue meets the
        // ']' and fails.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            v.items_.emplace_back();
            // The reference from back() holds during the recursion, because nested values are
            // appended to the element's own lists and not to v.items_.
            if (!ParseValue(v.items_.back(), depth)) return false;
            SkipSpace();
            if (pos_ >= s_.size()) return Error("unexpected end of text in an array");
            char c = s_[pos_++];
            if (c == ']') return true;
            // The cursor has already stepped over c, so the offset goes back by one to point at
            // it.
            if (c != ',') return ErrorAt(pos_ - 1, "expected ',' or ']' in an array");
            SkipSpace();
        }
    }

    bool ParseObject(Json& v, int depth) {
        if (depth > Json::kMaxDepth) return Error("nesting deeper than 256 levels");
        v.type_ = Json::Type::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            // Checked on each pass, so a comma must be followed by another member and {"a":1,}
            // fails here.
            if (pos_ >= s_.size() || s_[pos_] != '"')
                return Error("expected a member name in quotes");
            // Members are appended in document order with no search for an equal key, so
            // {"a":1,"a":2} gives two entries.
            v.members_.emplace_back();
            JsonMember& m = v.members_.back();
            if (!ParseString(m.key)) return false;
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':')
                return Error("expected ':' after a member name");
            ++pos_;
            SkipSpace();
            if (!ParseValue(m.value, depth)) return false;
            SkipSpace();
            if (pos_ >= s_.size()) return Error("unexpected end of text in an object");
            char c = s_[pos_++];
            if (c == '}') return true;
            if (c != ',') return ErrorAt(pos_ - 1, "expected ',' or '}' in an object");
            SkipSpace();
        }
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Hex4(unsigned& out) {
        if (pos_ + 4 > s_.size()) return Error("truncated \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int d = HexDigit(s_[pos_ + i]);
            if (d < 0) return Error("invalid \\u escape");
            out = out * 16 + static_cast<unsigned>(d);
        }
        pos_ += 4;
        return true;
    }

    // Entered with the cursor just past the backslash. Appends the decoded character to out.
    bool ParseEscape(std::string& out) {
        if (pos_ >= s_.size()) return Error("unexpected end of text in a string");
        char e = s_[pos_++];
        switch (e) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                // Two back from the cursor is the backslash, since both it and the escape letter
                // have been consumed.
                return ErrorAt(pos_ - 2, "invalid escape in a string");
        }
        size_t start = pos_ - 2;
        unsigned cp;
        if (!Hex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, so one that comes first is
        // refused.
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return ErrorAt(start, "unpaired surrogate in a \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low;
            // At the end of the text this compares an empty piece and reports a mismatch, so no
            // separate length check is needed.
            if (s_.compare(pos_, 2, "\\u") != 0)
                return ErrorAt(start, "unpaired surrogate in a \\u escape");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return ErrorAt(start, "unpaired surrogate in a \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        out += EncodeUtf8(std::u32string(1, static_cast<char32_t>(cp)));
        return true;
    }

    // Starts on the opening quote, which both callers have checked, and appends to out. The
    // position of that quote is kept so that an unclosed string is reported where it began and not
    // at the end of the text.
    bool ParseString(std::string& out) {
        size_t open = pos_++;
        for (;;) {
            // Plain ASCII is gathered into a run and appended in one go; only quotes, backslashes,
            // control characters and non-ASCII bytes leave the inner loop.
            size_t run = pos_;
            while (pos_ < s_.size()) {
                // Where char is signed, bytes from 0x80 up would be negative and would pass for
                // control characters, hence the cast.
                unsigned char c = static_cast<unsigned char>(s_[pos_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++pos_;
            }
            out.append(s_.data() + run, pos_ - run);
            if (pos_ >= s_.size()) return ErrorAt(open, "string not closed");
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                ++pos_;
                if (!ParseEscape(out)) return false;
                continue;
            }
            if (c < 0x20) return Error("control character in a string (escape it)");
            // A length of zero marks a malformed sequence. A valid one is copied byte for byte
            // without decoding.
            size_t n = Utf8SequenceLength(s_, pos_);
            if (n == 0) return Error("invalid UTF-8 in a string");
            out.append(s_.data() + pos_, n);
            pos_ += n;
        }
    }

    bool Digits() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }

    // Follows the JSON number grammar, which is narrower than what strtod takes (hex, "inf", a
    // leading '+'). A leading zero stands alone: "01" is read as 0, and the 1 is left for the
    // caller to refuse.
    bool ParseNumber(Json& v) {
        size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (!Digits()) {
            return ErrorAt(start, "invalid number");
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!Digits()) return ErrorAt(start, "invalid number: digits must follow '.'");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!Digits()) return ErrorAt(start, "invalid number: digits must follow the exponent");
        }
        // The grammar is checked above; strtod only converts, from a terminated copy.
        std::string token(s_.substr(start, pos_ - start));
        double d = std::strtod(token.c_str(), nullptr);
        // A value too large for a double, such as 1e999, comes back from strtod as infinity and is
        // refused here.
        if (!std::isfinite(d)) return ErrorAt(start, "number out of range");
        v.type_ = Json::Type::Number;
        v.number_ = d;
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    uint32_t line_ = 1;
    size_t lineStart_ = 0;
    JsonError error_;
};

JsonParse Json::Parse(std::string_view text) {
    return JsonReader(text).Run();
}

}  // namespace rd
