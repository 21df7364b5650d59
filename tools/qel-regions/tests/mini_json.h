/*
 * JsonParser descends recursively through the text with one shared index, i_, and fills a tree of
 * JsonValue that tests walk with operator[]. Each successful step leaves i_ just past what it
 * consumed, and a false return ends the whole parse. ParseJson is the entry point; after a failure
 * the output may hold a partly filled tree, so its result must be checked first.
 */
#pragma once
// A small JSON reader for checking the tool's output in tests: parses the
// whole text or fails, so a test also learns that the output is valid JSON.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel_regions_test {

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // A missing key gives a shared null value, so chained lookups need no checks. An absent number
  // therefore reads as 0 and an absent text as empty; look at kind where that matters.
  const JsonValue& operator[](const std::string& key) const {
    static const JsonValue none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
  }
  const JsonValue& operator[](size_t i) const {
    static const JsonValue none;
    return i < items.size() ? items[i] : none;
  }
  // Null and scalar values have no members, so their size is 0.
  size_t size() const { return kind == kArray ? items.size() : members.size(); }
};

class JsonParser {
 public:
  explicit JsonParser(const std::string& s) : s_(s) {}

  bool Parse(JsonValue& out) {
    if (!Value(out, 0)) return false;
    Blank();
    // Only blanks may follow the first value; anything else fails the parse.
    return i_ == s_.size();
  }

 private:
  // Bounds the recursion so that deep nesting fails instead of exhausting the stack. The outermost
  // value has depth 0, so depth 64 is still read and 65 is refused.
  static constexpr int kMaxDepth = 64;

  void Blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  bool Literal(const char* word) {
    const std::string w(word);
    // Matches a prefix only: "nullx" consumes "null" and leaves the x for the caller to reject.
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  bool String(std::string& out) {
    if (s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
      if (s_[i_] == '\\') {
        if (++i_ >= s_.size()) return false;
        const char e = s_[i_];
        if (e == 'u') {
          if (i_ + 4 >= s_.size()) return false;
          out += '?';
          i_ += 4;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          return false;
        } else {
          out += e == 'n' ? '\n' : e;
        }
        ++i_;
      } else {
        out += s_[i_++];
      }
    }
    if (i_ >= s_.size()) return false;
    ++i_;
    return true;
  }
  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    Blank();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') {
      v.kind = JsonValue::kObject;
      ++i_;
      Blank();
      // The empty object is handled before the loop, so a '}' after a comma fails in String and a
      // trailing comma is refused. Arrays work the same way.
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
      while (true) {
        Blank();
        std::string key;
        if (i_ >= s_.size() || !String(key)) return false;
        Blank();
        if (i_ >= s_.size() || s_[i_++] != ':') return false;
        if (!Value(v.members[key], depth + 1)) return false;
        Blank();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == ',') { ++i_; continue; }
        if (s_[i_] == '}') return ++i_, true;
        return false;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::kArray;
      ++i_;
      Blank();
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
      while (true) {
        v.items.emplace_back();
        // The reference to the new last item stays valid during the call, because the recursion
        // grows only that item's own containers.
        if (!Value(v.items.back(), depth + 1)) return false;
        Blank();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == ',') { ++i_; continue; }
        if (s_[i_] == ']') return ++i_, true;
        return false;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::kString;
      return String(v.text);
    }
    if (Literal("null")) return v.kind = JsonValue::kNull, true;
    if (Literal("true")) return v.kind = JsonValue::kBool, v.boolean = true, true;
    if (Literal("false")) return v.kind = JsonValue::kBool, v.boolean = false, true;
    // c_str() ends in a null character, so strtod cannot run past the text. If it consumes
    // nothing, no JSON value starts here.
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    if (end == start) return false;
    v.kind = JsonValue::kNumber;
    i_ += static_cast<size_t>(end - start);
    return true;
  }

  // Held by reference, so the text must outlive the parser.
  const std::string& s_;
  size_t i_ = 0;
};

inline bool ParseJson(const std::string& text, JsonValue& out) { return JsonParser(text).Parse(out); }

}  // namespace qel_regions_test
