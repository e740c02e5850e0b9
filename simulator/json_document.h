// A JSON document as the catalog files need it: objects keep their members in file order,
// and parsing takes time in proportion to the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn::simulator {

enum class JsonType { kNull, kBoolean, kInteger, kUnsigned, kFloat, kString, kArray, kObject };

// The deepest nesting of arrays and objects that a file may have: far more than any catalog
// or scenario needs, and few enough that nothing that walks a tree can run out of stack.
inline constexpr size_t kMaxJsonDepth = 64;

struct JsonNode {
    JsonNode() = default;
    JsonNode(JsonNode&&) noexcept = default;
    JsonNode& operator=(JsonNode&&) noexcept = default;
    JsonNode(const JsonNode&) = default;
    JsonNode& operator=(const JsonNode&) = default;
    // Frees the tree below without recursion, however deep it is.
    ~JsonNode();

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
// and where: a syntax error with its line and column; a key that occurs twice in one
// object (an error: neither the first nor the last would be right for every reader);
// nesting deeper than kMaxJsonDepth; a NUL byte, or text after the document; a UTF-16 or
// UTF-32 byte-order mark, named as such. The line is valid UTF-8.
std::string ParseJson(const std::string& text, JsonNode& root);

// `text` with control characters written as escapes (\n, \t, \u001b ...) and bytes that
// are not UTF-8 as \xNN, for messages that must stay one line of valid UTF-8.
std::string EscapeControls(const std::string& text);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become \xNN text.
std::string JsonString(const std::string& text);

}  // namespace vorn::simulator
