// SPDX-License-Identifier: GPL-2.0-or-later
// A small reader for the one-line JSON the game writes for `state`.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Turns one JSON text into a tree of Json values that tests can index. ParseJson runs a Parser
// over the text by recursive descent: Value picks a method from the next character, and Array and
// Object call Value again for what they hold. The methods share one position that moves forward,
// and the first failure records its message and travels up as false. A value fills the member that
// matches its kind and leaves the others at their defaults.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // Missing keys and indices give a Null value, so a test fails on the
    // comparison rather than crashing.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t index) const;
    bool Has(const std::string& key) const { return fields.count(key) > 0; }
    int Int() const { return static_cast<int>(number); }
    std::size_t Size() const { return items.size(); }
};


namespace json_detail {

// Failed lookups return a reference to this one object, and looking further into it gives it
// again, so a chain such as state["grids"][0][3] ends in a Null whose Int() is 0.
inline const Json NullJson;

class Parser {
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the parser.
    explicit Parser(const std::string& text) : s_(text) {}

    // Expects out to be freshly made: null sets nothing and false sets only the kind, both relying
    // on the defaults.
    bool Value(Json& out) {
        Skip();
        if (pos_ >= s_.size()) return Fail("unexpected end");
        const char c = s_[pos_];
        if (c == '{') return Object(out);
        if (c == '[') return Array(out);
        if (c == '"') {
            out.kind = Json::Kind::String;
            return String(out.text);
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return Number(out);
        if (Word("true")) {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (Word("false")) {
            out.kind = Json::Kind::Bool;
            return true;
        }
        if (Word("null")) return true;
        return Fail("unexpected character");
    }

    bool AtEnd() {
        Skip();
        return pos_ == s_.size();
    }
    std::string error;

private:
    bool Fail(const std::string& what) {
        error = what + " at " + std::to_string(pos_);
        return false;
    }
    void Skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    bool Word(const std::string& w) {
        // compare stops at the end of the text, so a cut-off word such as "tru" is a mismatch and
        // leaves the position alone.
        if (s_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }
    bool Expect(char c) {
        Skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return Fail(std::string("expected ") + c);
    }
    bool Number(Json& out) {
        const char* start = s_.c_str() + pos_;
        char* end = nullptr;
        // strtod finds the end of the number itself: on "-19," it stops at the comma and the
        // position moves on by 3. A lone "-" converts nothing and fails.
        out.number = std::strtod(start, &end);
        if (end == start) return Fail("bad number");
        out.kind = Json::Kind::Number;
        pos_ += static_cast<std::size_t>(end - start);
        return true;
    }
    bool String(std::string& out) {
        if (!Expect('"')) return false;
        out.clear();
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\') {
                if (pos_ >= s_.size()) return Fail("bad escape");
                // The character after a backslash is consumed here, so an escaped quote never
                // reaches the loop's test and does not end the string.
                const char e = s_[pos_++];
                switch (e) {
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'u': {
                        if (pos_ + 4 > s_.size()) return Fail("bad escape");
                        c = static_cast<char>(std::strtol(s_.substr(pos_, 4).c_str(), nullptr, 16));
                        pos_ += 4;
                        break;
                    }
                    default: c = e; break;
                }
            }
            out += c;
        }
        // The loop also stops when the text runs out; an unclosed string then fails here.
        return Expect('"');
    }
    bool Array(Json& out) {
        out.kind = Json::Kind::Array;
        ++pos_;
        Skip();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        // After a comma another value must follow, so "[1,]" fails when Value meets the bracket.
        // The empty array has to be accepted before the loop for the same reason.
        for (;;) {
            Json item;
            if (!Value(item)) return false;
            out.items.push_back(std::move(item));
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            return Expect(']');
        }
    }
    bool Object(Json& out) {
        out.kind = Json::Kind::Object;
        ++pos_;
        Skip();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            std::string key;
            Skip();
            if (!String(key) || !Expect(':')) return false;
            Json value;
            if (!Value(value)) return false;
            // A key given twice keeps its last value.
            out.fields[key] = std::move(value);
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            return Expect('}');
        }
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

}  // namespace json_detail

inline const Json& Json::operator[](const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? json_detail::NullJson : it->second;
}

inline const Json& Json::operator[](std::size_t index) const { return index < items.size() ? items[index] : json_detail::NullJson; }

// Parses one JSON value; on malformed text returns false and says where.
inline bool ParseJson(const std::string& text, Json& out, std::string& error) {
    json_detail::Parser p(text);
    // Clears what an earlier parse left behind. After a failure out may still hold the part read
    // so far: "[1,x" leaves an array with one item.
    out = Json{};
    if (!p.Value(out)) {
        error = p.error;
        return false;
    }
    // Spaces after the value are accepted, but "1 2" is refused although its first value was read.
    if (!p.AtEnd()) {
        error = "text after the value";
        return false;
    }
    return true;
}
