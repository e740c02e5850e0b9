// A JSON document as the catalog files need it: objects keep their members in file order,
// and parsing takes time in proportion to the file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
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

// A value that holds no other: what a JsonValueReader is given. `text` is a kString's
// UTF-8 text, valid only during the call.
struct JsonScalar {
    JsonType type = JsonType::kNull;
    uint64_t number = 0;
    int64_t integer = 0;
    bool boolean = false;
    const std::string* text = nullptr;
};

// Takes the content of one array or object of a file as the parser meets it, in place of
// the tree: for a value too large to build as a tree first (a catalog of many items).
// Open and Close come in pairs, the first Open being the value itself; Key comes before
// each member's value. A call returns false, with `problem` set to one line, when the value
// is not what the reader takes: the reader then gets no more events, and its problem is the
// parse's error once the whole text has proved to be JSON (a syntax error comes first).
class JsonValueReader {
public:
    virtual ~JsonValueReader() = default;
    virtual bool Open(JsonType type) = 0;
    virtual bool Close() = 0;
    virtual bool Key(const std::string& key) = 0;
    virtual bool Scalar(const JsonScalar& value) = 0;
    const std::string& problem() const { return problem_; }

protected:
    std::string problem_;
};

// Which value goes to `reader` when it is an array or an object: the member `key` of the
// top-level object, or with a null key the top-level value itself. In the tree it stands
// as an empty node of its type. A scalar there stays in the tree.
struct JsonDiversion {
    const char* key = nullptr;
    JsonValueReader* reader = nullptr;
};

// The keys of one object, to refuse a key that occurs twice: a few compared in place, so
// that the many small objects of a catalog allocate nothing for it, then a set.
class JsonKeySet {
public:
    // False when `key` is in the set already.
    bool Insert(const std::string& key);
    void Clear();

private:
    std::vector<std::string> few_;
    std::unordered_set<std::string> many_;
};

// What an error message calls a type: "null", "boolean", "number", "string", "array",
// "object".
const char* TypeName(JsonType type);

// Parses `text` into `root`. Returns the empty string, or one line saying what is wrong
// and where: a syntax error with its line and column; a key that occurs twice in one
// object (an error: neither the first nor the last would be right for every reader);
// nesting deeper than kMaxJsonDepth; a NUL byte, or text after the document; a UTF-16 or
// UTF-32 byte-order mark, named as such. The line is valid UTF-8.
// With a `diversion`, the value it names is read by its reader, whose problem is the parse's.
std::string ParseJson(const std::string& text, JsonNode& root, const JsonDiversion& diversion = {});

// `text` with control characters written as escapes (\n, \t, \u001b ...) and bytes that
// are not UTF-8 as \xNN, for messages that must stay one line of valid UTF-8.
std::string EscapeControls(const std::string& text);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become \xNN text.
std::string JsonString(const std::string& text);

}  // namespace vorn::simulator
