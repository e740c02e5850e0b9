/* SPDX-License-Identifier: MIT */
// The one JSON layer of the simulator's files: nlohmann's values (members in file order) and
// its SAX interface, with what it cannot give of its own: a key that occurs twice refused,
// a depth limit, NUL bytes and other encodings named, and one way of naming a place in a
// file for every message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_text.h"

namespace vorn::simulator {

// A value of a scenario or catalog file: objects keep their members in file order.
using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects that a file may have: far more than any catalog
// or scenario needs, and few enough that nothing that walks a tree can run out of stack.
inline constexpr size_t kMaxJsonDepth = 64;

// Where a value stands in its file, as every message names it: "install.steps",
// "catalog.categories[2].items[0].id"; the empty place is the top-level value. Keys are
// written with their control characters escaped.
std::string MemberPlace(const std::string& object, const std::string& key);
std::string ElementPlace(const std::string& array, size_t index);
// `place` as a message starts with it: "top level" for the top-level value.
std::string PlaceName(const std::string& place);

// A complaint about one place in a file: "PLACE: WHAT".
struct BadField : std::runtime_error {
    BadField(const std::string& place, const std::string& what)
        : std::runtime_error(PlaceName(place) + ": " + what) {}
};

// What a message calls a type: "null", "boolean", "number", "string", "array", "object".
const char* TypeName(Json::value_t type);

// The refusal of a key that the format does not know at `place` (an object), naming the
// known keys and, when the key is a slip of one of them, that one:
// `items[0].propertes: unknown key, did you mean "properties"? (known here: ...)`.
BadField UnknownKey(const std::string& place, const std::string& key,
                    const std::vector<const char*>& known);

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

// Where the parse stands, for the messages of a streaming reader.
class JsonPath {
public:
    virtual ~JsonPath() = default;
    // The place of the value that the current event opens or is.
    virtual std::string Here() const = 0;
    // The place of the innermost open array or object (the one an end event closes).
    virtual std::string Innermost() const = 0;
    // The key of the member being read in the innermost open object.
    virtual const std::string& Key() const = 0;
};

// Takes one value of a file as the parser meets it, in place of a tree: for a value too
// large to build as a tree first (a catalog of many items). It sees nlohmann's SAX events
// of that value alone, with its keys already checked for duplicates and its depth for the
// limit; path() says where each event stands. An event returns false, with problem() set
// by Fail, when the value is not what the reader takes: the reader then gets no more
// events, and its problem is the parse's error once the whole text has proved to be JSON
// (a syntax error comes first).
class JsonStreamReader : public nlohmann::json_sax<Json> {
public:
    const std::string& problem() const { return problem_; }
    // Called by the parse before the reader's first event.
    void Follow(const JsonPath& path) { path_ = &path; }

    bool binary(binary_t&) override { return Fail(path().Here(), "binary values are not JSON"); }
    // Syntax errors are the parse's own: a reader never sees one.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) final {
        return false;
    }

protected:
    const JsonPath& path() const { return *path_; }
    // Refuses the value with "PLACE: WHAT", or with a BadField's line; returns false, for
    // the event to return.
    bool Fail(const std::string& place, const std::string& what);
    bool Fail(const BadField& refusal);

private:
    const JsonPath* path_ = nullptr;
    std::string problem_;
};

// Which value goes to `reader` when it is an array or an object: the member `key` of the
// top-level object, or with a null key the top-level value itself. In the tree it stands
// as an empty value of its type. A scalar there stays in the tree.
struct JsonDiversion {
    const char* key = nullptr;
    JsonStreamReader* reader = nullptr;
};

// Parses `text` into `root`. Returns the empty string, or one line saying what is wrong
// and where: a syntax error with its line and column; a key that occurs twice in one
// object (an error: neither the first nor the last would be right for every reader);
// nesting deeper than kMaxJsonDepth; a NUL byte, or text after the document; a UTF-16 or
// UTF-32 byte-order mark, named as such. The line is valid UTF-8.
// With a `diversion`, the value it names is read by its reader, whose problem is the parse's.
std::string ParseJson(const std::string& text, Json& root, const JsonDiversion& diversion = {});

}  // namespace vorn::simulator
