#include "json_fields.h"

#include <windows.h>

#include <algorithm>

#include "system_message.h"
#include "utf8.h"
#include "win32_owners.h"

namespace vorn::simulator {

std::string FileNameForMessages(const std::wstring& path) {
    return EscapeControls(common::Utf8(path));
}

void Expect(const Json& json, const std::string& place, Json::value_t type, const char* what) {
    if (json.type() != type) {
        throw BadField(place, std::string("expected ") + what + ", got " + TypeName(json.type()));
    }
}

const Json* Find(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() ? &*found : nullptr;
}

const Json& Member(const Json& json, const char* key, const std::string& place,
                   Json::value_t type, const char* what) {
    Expect(json, place, Json::value_t::object, "an object");
    const Json* member = Find(json, key);
    if (member == nullptr) {
        throw BadField(MemberPlace(place, key), "missing");
    }
    Expect(*member, MemberPlace(place, key), type, what);
    return *member;
}

void OnlyKnownKeys(const Json& json, const std::string& place,
                   const std::vector<const char*>& known) {
    for (const auto& member : json.items()) {
        const std::string& key = member.key();
        if (std::none_of(known.begin(), known.end(), [&key](const char* name) { return key == name; })) {
            throw UnknownKey(place, key, known);
        }
    }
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
