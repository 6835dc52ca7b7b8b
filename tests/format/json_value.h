// A strict reader of one JSON text, for the tests of vxtxt check's JSON
// output: what a script's JSON library would accept, and nothing more.
#ifndef VX_TESTS_FORMAT_JSON_VALUE_H
#define VX_TESTS_FORMAT_JSON_VALUE_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string string;  // a \u00XX escape below 256 gives that byte
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  // The member `key` of an object; null when there is none.
  const JsonValue& operator[](const std::string& key) const;
  bool Has(const std::string& key) const { return object.count(key) > 0; }
};

// The value that `text` holds whole; false, with where and why in `error`,
// for anything that is not exactly one JSON value.
bool ParseJson(std::string_view text, JsonValue& value, std::string& error);

#endif  // VX_TESTS_FORMAT_JSON_VALUE_H
