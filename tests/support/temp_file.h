/* SPDX-License-Identifier: MIT */
// A file in the temporary folder with the given contents, removed again when the object
// goes.
#pragma once

#include <string>

namespace vorn::test {

// The whole of the file at `path` as it is now, whoever else has it open; empty when it
// cannot be read.
std::string ReadWholeFile(const std::wstring& path);

class TempFile {
public:
    explicit TempFile(const std::string& contents, const wchar_t* prefix = L"vrn");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& path() const { return path_; }
    // The path in UTF-8, as the messages about the file name it.
    std::string name() const;
    // The whole file as it is now.
    std::string Read() const;

private:
    std::wstring path_;
};

}  // namespace vorn::test
