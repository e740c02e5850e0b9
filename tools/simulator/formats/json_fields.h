/* SPDX-License-Identifier: MIT */
// Reading the fields of a parsed JSON file, with errors that name the place: shared by
// the catalog files and the scenario files, which embed catalogs.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "json_reader.h"

namespace vorn::simulator {

// `path` as messages name a file: UTF-8, control characters escaped.
std::string FileNameForMessages(const std::wstring& path);

// Throws BadField unless `json` is of `type`; `what` names the expected kind.
void Expect(const Json& json, const std::string& place, Json::value_t type, const char* what);

// The member `key` of the object `json`, or null.
const Json* Find(const Json& json, const char* key);

// The member `key` of the object `json`, of `type`; throws BadField when it is missing or
// of another type.
const Json& Member(const Json& json, const char* key, const std::string& place,
                   Json::value_t type, const char* what);

// Refuses any member of the object `json` at `place` that is not among `known`.
void OnlyKnownKeys(const Json& json, const std::string& place,
                   const std::vector<const char*>& known);

// Reads a whole file into `contents`, refusing one of more than `maxMiB`; returns the
// empty text when it could, else what went wrong ("cannot be read", "too large ...").
std::string ReadWholeFile(const std::wstring& path, std::string& contents, unsigned maxMiB,
                          const char* kind);

// Reads, parses and converts the JSON file `path` (of `kind`, at most `maxMiB`, with the
// value that `diversion` names read by its reader) with `read(root)`, which returns the
// result or throws BadField. Null on any failure, with `error` set to one line: the file's
// name, and the place and what is wrong there.
template <typename Read>
auto LoadJsonFile(const std::wstring& path, const char* kind, unsigned maxMiB,
                  const JsonDiversion& diversion, std::string& error, Read read)
    -> decltype(read(std::declval<const Json&>())) {
    const std::string name = FileNameForMessages(path);
    std::string contents;
    if (std::string problem = ReadWholeFile(path, contents, maxMiB, kind); !problem.empty()) {
        error = name + ": " + problem;
        return nullptr;
    }
    try {
        Json root;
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
