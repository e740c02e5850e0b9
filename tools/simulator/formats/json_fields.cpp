// SPDX-License-Identifier: MIT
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

namespace {

// How many reads a file that changes while it is read gets before it is refused.
constexpr int kReads = 5;

// What identifies a version of an open file: its size and its last write.
struct Version {
    uint64_t size = 0;
    FILETIME written = {};
    bool operator==(const Version& other) const {
        return size == other.size && CompareFileTime(&written, &other.written) == 0;
    }
};

bool VersionOf(HANDLE file, Version& version) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        return false;
    }
    version.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    version.written = info.ftLastWriteTime;
    return true;
}

// One read of the whole file as it is now, from its start: the empty text, or what went
// wrong. `changed` says that it changed meanwhile (it was written, grew or shrank).
std::string ReadOnce(HANDLE file, std::string& contents, unsigned maxMiB, const char* kind,
                     bool& changed) {
    Version before;
    if (!VersionOf(file, before)) {
        return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
    }
    if (before.size > uint64_t{maxMiB} * 1024 * 1024) {
        return "too large (" + std::to_string(before.size) + " bytes; " + kind +
               " are limited to " + std::to_string(maxMiB) + " MiB)";
    }
    contents.resize(static_cast<size_t>(before.size));
    OVERLAPPED start = {};  // from the first byte, whatever an earlier read left
    DWORD read = 0;
    if (!contents.empty() && !::ReadFile(file, contents.data(), static_cast<DWORD>(contents.size()),
                                         &read, &start)) {
        // Cut shorter than it was a moment before: the file changed.
        if (GetLastError() != ERROR_HANDLE_EOF) {
            return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
        }
        read = 0;
    }
    Version after;
    if (!VersionOf(file, after)) {
        return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
    }
    changed = read != contents.size() || !(before == after);
    return {};
}

}  // namespace

// A file is taken from a read with the same size and last write before and after it; one
// that changed meanwhile (was written, grew or shrank) is read again, a few times.
std::string ReadWholeFile(const std::wstring& path, std::string& contents, unsigned maxMiB,
                          const char* kind) {
    // Test harnesses keep their files open for writing while a host reads them.
    win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return "cannot be read (" + common::SystemMessage(GetLastError()) + ")";
    }
    for (int attempt = 0; attempt < kReads; ++attempt) {
        bool changed = false;
        if (std::string problem = ReadOnce(file.get(), contents, maxMiB, kind, changed);
            !problem.empty() || !changed) {
            return problem;
        }
    }
    return "changed while it was read, in each of " + std::to_string(kReads) +
           " reads: read it again once it is written whole";
}

}  // namespace vorn::simulator
