// SPDX-License-Identifier: MIT
#include "trace_reader.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace vorn::test {
namespace {

// Every line begins {"pid":N,"seq":N, as the simulator writes it.
struct Order {
    unsigned long pid = 0;
    unsigned long seq = 0;
    bool operator<(const Order& other) const {
        return pid != other.pid ? pid < other.pid : seq < other.seq;
    }
};

Order OrderOf(const std::string& line) {
    Order order;
    if (std::sscanf(line.c_str(), "{\"pid\":%lu,\"seq\":%lu,", &order.pid, &order.seq) != 2) {
        return Order{};
    }
    return order;
}

void AppendLines(const std::string& text, std::vector<std::string>& lines) {
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
}

}  // namespace

std::vector<std::wstring> SideFilesOf(const std::wstring& path) {
    const std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((path + L".side-*").c_str(), &entry);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &entry)) {
        found.push_back(folder + entry.cFileName);
    }
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> FileLines(const std::wstring& path) {
    std::vector<std::string> lines;
    AppendLines(ReadWholeFile(path), lines);
    return lines;
}

std::vector<std::string> ReadTraceLines(const std::wstring& path) {
    std::vector<std::string> lines = FileLines(path);
    for (const std::wstring& side : SideFilesOf(path)) {
        AppendLines(ReadWholeFile(side), lines);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return OrderOf(a) < OrderOf(b);
    });
    return lines;
}

std::string ReadTrace(const std::wstring& path) {
    std::string text;
    for (const std::string& line : ReadTraceLines(path)) {
        text += line + "\n";
    }
    return text;
}

TempTrace::~TempTrace() {
    for (const std::wstring& side : SideFilesOf(path())) {
        DeleteFileW(side.c_str());
    }
}

}  // namespace vorn::test
