#include "json_fields.h"

#include <windows.h>

#include "system_message.h"
#include "utf8.h"
#include "win32_owners.h"

namespace vorn::simulator {

std::string FileNameForMessages(const std::wstring& path) {
    return EscapeControls(common::Utf8(path));
}

std::string PlaceOf(const std::string& base, const std::string& key) {
    return base.empty() ? key : base + "." + key;
}

void Expect(const JsonNode& json, const std::string& place, JsonType type, const char* what) {
    if (json.type != type) {
        throw BadField(place.empty() ? "top level" : place,
                       std::string("expected ") + what + ", got " + TypeName(json.type));
    }
}

const JsonNode& Member(const JsonNode& json, const char* key, const std::string& place,
                       JsonType type, const char* what) {
    Expect(json, place, JsonType::kObject, "an object");
    // The member's place is spelled out only for a message: a catalog has many members.
    const JsonNode* member = json.Find(key);
    if (member == nullptr) {
        throw BadField(PlaceOf(place, key), "missing");
    }
    if (member->type != type) {
        Expect(*member, PlaceOf(place, key), type, what);
    }
    return *member;
}

std::string ReadWholeFile(const std::wstring& path, std::string& contents, unsigned maxMiB,
                          const char* kind) {
    // Test harnesses keep their files open for writing while a host reads them.
    win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file.get(), &size)) {
        return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
    }
    if (static_cast<uint64_t>(size.QuadPart) > uint64_t{maxMiB} * 1024 * 1024) {
        return "too large (" + std::to_string(size.QuadPart) + " bytes; " + kind +
               " are limited to " + std::to_string(maxMiB) + " MiB)";
    }
    contents.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!contents.empty() &&
        (!::ReadFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &read,
                     nullptr) ||
         read != contents.size())) {
        return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
    }
    return {};
}

}  // namespace vorn::simulator
