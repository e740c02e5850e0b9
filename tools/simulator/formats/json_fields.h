// Reading the fields of a parsed JSON file, with errors that name the place: shared by
// the catalog files and the scenario files, which embed catalogs.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>
#include <string>

#include "json_document.h"

namespace vorn::simulator {

// A complaint about one place in the file.
struct BadField : std::runtime_error {
    BadField(const std::string& place, const std::string& what)
        : std::runtime_error(place + ": " + what) {}
};

// `path` as messages name a file: UTF-8, control characters escaped.
std::string FileNameForMessages(const std::wstring& path);

// `base`.`key`, or `key` at the top level.
std::string PlaceOf(const std::string& base, const std::string& key);

// Throws BadField unless `json` is of `type`; `what` names the expected kind.
void Expect(const JsonNode& json, const std::string& place, JsonType type, const char* what);

// The member `key` of the object `json`, of `type`; throws BadField when it is missing or
// of another type.
const JsonNode& Member(const JsonNode& json, const char* key, const std::string& place,
                       JsonType type, const char* what);

// Reads a whole file into `contents`, refusing one of more than `maxMiB`; returns the
// empty text when it could, else what went wrong ("cannot be read", "too large ...").
std::string ReadWholeFile(const std::wstring& path, std::string& contents, unsigned maxMiB,
                          const char* kind);

// Reads, parses and converts the JSON file `path` (of `kind`, at most `maxMiB`, with the
// value that `diversion` names read by its reader) with `read(root)`, which returns the result or throws BadField. Null on any failure, with
// `error` set to one line: the file's name, and the place and what is wrong there.
template <typename Read>
auto LoadJsonFile(const std::wstring& path, const char* kind, unsigned maxMiB,
                  const JsonDiversion& diversion, std::string& error, Read read) -> decltype(read(std::declval<const JsonNode&>())) {
    const std::string name = FileNameForMessages(path);
    std::string contents;
    if (std::string problem = ReadWholeFile(path, contents, maxMiB, kind); !problem.empty()) {
        error = name + ": " + problem;
        return nullptr;
    }
    try {
        JsonNode root;
        if (std::string problem = ParseJson(contents, root, diversion); !problem.empty()) {
            error = name + ": " + problem;
            return nullptr;
        }
        return read(root);
    } catch (const std::bad_alloc&) {
        error = name + ": not enough memory to load it";
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
    }
    return nullptr;
}

}  // namespace vorn::simulator
