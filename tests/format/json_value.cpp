/*
 * Turns JSON text into a tree of JsonValue by recursive descent and looks up members in the
 * finished tree. ParseJson makes a parser for one text, whose Document reads one value and then
 * requires the end of the text. The parsing methods share one position that only moves forward,
 * and a failure passes up through them as false. The reason noted first is the one reported, with
 * the byte where reading stopped.
 */
#include "json_value.h"

#include <cstdlib>
#include <cstring>

namespace {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  bool Document(JsonValue& value, std::string& error) {
    SkipSpace();
    // Only trailing text gets here without a reason: "1 2" stops at the 2 and reports byte 2.
    if (!Value(value) || (SkipSpace(), at_ != text_.size())) {
      if (error_.empty())
        error_ = "text after the value";
      error = error_ + " at byte " + std::to_string(at_);
      return false;
    }
    return true;
  }

 private:
  // Keeps the first reason, so an outer method can call it again without hiding the more exact one
  // from inside.
  bool Fail(const char* why) {
    if (error_.empty())
      error_ = why;
    return false;
  }

  void SkipSpace() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr)
      ++at_;
  }

  bool Literal(const char* word) {
    const std::size_t length = std::strlen(word);
    // Near the end substr gives fewer characters, so a cut-off "tru" compares unequal instead of
    // reading past the text.
    if (text_.substr(at_, length) != word)
      return Fail("an unknown word");
    at_ += length;
    return true;
  }

  // Expects blanks to be skipped already and picks the kind from the first character. Whatever
  // opens no other kind goes to Number, which refuses it.
  bool Value(JsonValue& value) {
    if (at_ == text_.size())
      return Fail("no value");
    switch (text_[at_]) {
      case '{':
        return Object(value);
      case '[':
        return Array(value);
      case '"':
        value.type = JsonValue::kString;
        return String(value.string);
      case 't':
      case 'f':
        value.type = JsonValue::kBool;
        value.boolean = text_[at_] == 't';
        return Literal(value.boolean ? "true" : "false");
      case 'n':
        value.type = JsonValue::kNull;
        return Literal("null");
      default:
        value.type = JsonValue::kNumber;
        return Number(value.number);
    }
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(double& number) {
    const std::size_t start = at_;
    const auto digits = [this] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      return at_ - first;
    };
    if (at_ < text_.size() && text_[at_] == '-')
      ++at_;
    const std::size_t integer = at_;
    // The zero-length test comes first, so text_[integer] is not read at the end of the text. "0"
    // passes with one digit; "01" has two and fails.
    if (digits() == 0 || (text_[integer] == '0' && at_ - integer > 1))
      return Fail("a malformed number");
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, digits() == 0))
      return Fail("a malformed number");
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
        ++at_;
      if (digits() == 0)
        return Fail("a malformed number");
    }
    // The copy gives strtod the closing zero byte that a string_view does not promise.
    number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    return true;
  }

  bool String(std::string& out) {
    ++at_;  // the opening quote
    out.clear();
    while (at_ < text_.size() && text_[at_] != '"') {
      // Unsigned, so that bytes from 0x80 up do not count as control characters where char is
      // signed.
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c < 0x20)
        return Fail("a control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ == text_.size())
        return Fail("a string that does not end");
      const char escape = text_[at_++];
      const char* const simple = std::strchr("\"\\/bfnrt", escape);
      if (escape != 'u' && simple != nullptr) {
        // Both lists have the same order: "n" is at index 5 in the first, and index 5 of the
        // second is the line feed.
        out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
        continue;
      }
      if (escape != 'u' || at_ + 4 > text_.size())
        return Fail("an unknown escape");
      const std::string hex(text_.substr(at_, 4));
      char* end = nullptr;
      const long code = std::strtol(hex.c_str(), &end, 16);
      if (end != hex.c_str() + 4)
        return Fail("a malformed \\u escape");
      at_ += 4;
      // Only the first 256 characters stand for bytes here; others are kept as UTF-8.
      if (code < 0x100) {
        out += static_cast<char>(code);
      } else {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
      }
    }
    if (at_ == text_.size())
      return Fail("a string that does not end");
    ++at_;
    return true;
  }

  bool Array(JsonValue& value) {
    value.type = JsonValue::kArray;
    ++at_;
    SkipSpace();
    // The empty array is settled here, because the loop demands a value on every turn; that also
    // refuses "[1,]", at the bracket.
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      value.array.emplace_back();
      SkipSpace();
      if (!Value(value.array.back()))
        return false;
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return true;
      }
      return Fail("an array without its comma or bracket");
    }
  }

  bool Object(JsonValue& value) {
    value.type = JsonValue::kObject;
    ++at_;
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipSpace();
      std::string key;
      if (at_ == text_.size() || text_[at_] != '"' || !String(key))
        return Fail("an object member without its name");
      // Names are compared after their escapes are decoded, and before operator[] below would
      // reuse the existing member.
      if (value.object.count(key) > 0)
        return Fail("a member named twice");
      SkipSpace();
      if (at_ == text_.size() || text_[at_] != ':')
        return Fail("a member without its colon");
      ++at_;
      SkipSpace();
      if (!Value(value.object[key]))
        return false;
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return true;
      }
      return Fail("an object without its comma or brace");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // Shared by all failed lookups and alive until the program ends, so the returned reference stays
  // good and lookups can be chained through absent members.
  static const JsonValue kNullValue;
  const auto member = object.find(key);
  return member == object.end() ? kNullValue : member->second;
}

// Pass a fresh value: arrays are appended to, and members already present count as named twice.
// After a failure it holds whatever was read so far; error is written only then.
bool ParseJson(std::string_view text, JsonValue& value, std::string& error) {
  return JsonParser(text).Document(value, error);
}
