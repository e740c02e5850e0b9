// SPDX-License-Identifier: MIT
// The simulator's loading of a scenario with an inline catalog of N items, per item, at
// 10,000 and 100,000 items, set against reading the same file and passing once over its
// bytes (the least any reader does):
//   vorn_bench_scenario_load N
// prints "load_ns read_ns" for a file of N items.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenario.h"
#include "timing.h"
#include "win32_owners.h"

namespace {

std::wstring WriteScenario(long items) {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"vbs", 0, path);
    std::string text = "{\"catalog\": {\"categories\": [{\"name\": \"VersionUpgrade\", \"items\": [";
    for (long i = 0; i < items; ++i) {
        text += (i == 0 ? "" : ",") + std::string("{\"id\": ") + std::to_string(i) +
                ", \"title\": \"Quillo Pro " + std::to_string(i + 1) +
                "\", \"price\": \"$49.99\", \"originalPrice\": \"$79.99\", "
                "\"properties\": {\"edition\": \"Gold\"}}";
    }
    text += "]}]}}";
    const vorn::win32::UniqueHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return path;
}

// Reads the whole file and adds up its bytes: what no reader can do without.
double ReadNs(const std::wstring& path, unsigned& sum) {
    const double start = vorn::bench::NowNs();
    const vorn::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                     nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size;
    GetFileSizeEx(file.get(), &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    for (const char c : bytes) {
        sum += static_cast<unsigned char>(c);
    }
    return vorn::bench::NowNs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const long items = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (items <= 0 || items > 1000000) {
        std::fprintf(stderr, "usage: vorn_bench_scenario_load N\n");
        return 2;
    }
    const std::wstring path = WriteScenario(items);
    unsigned sum = 0;
    const double readNs = ReadNs(path, sum);
    std::string error;
    const double start = vorn::bench::NowNs();
    const bool loaded = vorn::simulator::LoadScenarioFile(path, error) != nullptr;
    const double loadNs = vorn::bench::NowNs() - start;
    DeleteFileW(path.c_str());
    if (!loaded) {
        std::fprintf(stderr, "vorn_bench_scenario_load: %s\n", error.c_str());
        return 1;
    }
    std::printf("%.0f %.0f\n", loadNs, readNs + (sum == 1 ? 1 : 0));
    return 0;
}
