/* SPDX-License-Identifier: MIT */
// Catalogs read from JSON files, for demos against the simulator:
//
//   { "categories": [
//       { "name": "VersionUpgrade",
//         "items": [ { "id": 1200, "title": "Quillo Pro 12",
//                      "price": "$49.99", "originalPrice": "$79.99",
//                      "properties": { "edition": "Gold" } } ] } ] }
//
// "categories", each category's "name" and "items", and each item's "id" (an unsigned
// 32-bit integer) are required; "title", "price", "originalPrice" (strings) and
// "properties" (an object of strings, kept in file order after the title) are optional.
// A key that occurs twice in one object, a text that holds a NUL character (\u0000) and a
// file larger than kMaxCatalogFileMiB are refused.
#pragma once

#include <memory>
#include <string>

#include "catalog_builder.h"

namespace vorn::simulator {

constexpr unsigned kMaxCatalogFileMiB = 64;

// The catalog in `path`, or null with `error` set to one line: the file, the place in it
// and what is wrong there.
std::unique_ptr<Catalog> LoadCatalogFile(const std::wstring& path, std::string& error);

}  // namespace vorn::simulator
