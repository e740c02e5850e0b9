// SPDX-License-Identifier: MIT
#include "temp_file.h"

#include <windows.h>

#include "utf8.h"
#include "win32_owners.h"

namespace vorn::test {

TempFile::TempFile(const std::string& contents, const wchar_t* prefix) {
    wchar_t folder[MAX_PATH];
    wchar_t made[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, prefix, 0, made);
    path_ = made;
    const win32::UniqueHandle file(CreateFileW(made, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
}

TempFile::~TempFile() { DeleteFileW(path_.c_str()); }

std::string TempFile::name() const { return common::Utf8(path_); }

std::string TempFile::Read() const { return ReadWholeFile(path_); }

std::string ReadWholeFile(const std::wstring& path) {
    const win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (file && ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace vorn::test
