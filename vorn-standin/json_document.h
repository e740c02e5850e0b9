// A JSON document as the catalog files need it: objects keep their members in file order,
// and parsing takes time in proportion to the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn::standin {

enum class JsonType { kNull, kBoolean, kInteger, kUnsigned, kFloat, kString, kArray, kObject };

struct JsonNode {
    JsonType type = JsonType::kNull;
    uint64_t number = 0;  // a kUnsigned's value
    int64_t integer = 0;  // a kInteger's value (the parser gives a negative one this type)
    bool boolean = false; // a kBoolean's value
    std::string text;     // a kString's UTF-8 text
    std::vector<JsonNode> items;
    std::vector<std::pair<std::string, JsonNode>> members;

    // The member named `key`, or null. Keys are unique within an object (see ParseJson).
    const JsonNode* Find(const std::string& key) const;
};

// What an error message calls a type: "null", "boolean", "number", "string", "array",
// "object".
const char* TypeName(JsonType type);

// Parses `text` into `root`. Returns the empty string, or one line saying what is wrong
// and where: a syntax error with its line and column, or a key that occurs twice in one
// object (an error: neither the first nor the last would be right for every reader).
std::string ParseJson(const std::string& text, JsonNode& root);

// `text` with control characters written as escapes (\n, \t, \u001b ...), for messages
// that must stay on one line.
std::string EscapeControls(const std::string& text);

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vorn::standin
