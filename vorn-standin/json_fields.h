// Reading the fields of a parsed JSON file, with errors that name the place: shared by
// the catalog files and the scenario files, which embed catalogs.
#pragma once

#include <stdexcept>
#include <string>

#include "json_document.h"

namespace vorn::standin {

// A complaint about one place in the file.
struct BadField : std::runtime_error {
    BadField(const std::string& place, const std::string& what)
        : std::runtime_error(place + ": " + what) {}
};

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

}  // namespace vorn::standin
