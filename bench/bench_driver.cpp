// vorn_bench: what VornService.dll costs its hosts, against the least the same work costs.
// Prints one table; it never fails on a missed goal (exit 1 only when it cannot measure).
//
// The process keeps Vorn.dll (the stand-in), user32, shell32 and shlwapi loaded, as a
// running host has them, so that loading VornService.dll measures the DLL itself.
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornStandin.h"
#include "module_path.h"
#include "timing.h"
#include "win32_owners.h"

namespace {

using vorn::bench::Median;
using vorn::bench::NowNs;
using vorn::win32::UniqueHandle;

// Runs a program of this folder and returns what it printed on stdout; empty on failure.
std::string Capture(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return "";
    }
    const UniqueHandle read(readEnd);
    UniqueHandle write(writeEnd);
    SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info = {};
    std::wstring commandLine = L"\"" + vorn::win32::ExecutableFolder() + L"vorn_bench_select.exe\" " + arguments;
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
    const vorn::win32::UniqueProcess child(info);
    write.reset();  // the child's copy is the only writer left: reading ends with it
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (started && ReadFile(read.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    if (started) {
        WaitForSingleObject(child.process.get(), INFINITE);
    }
    return output;
}

// Committed private memory of this process, in bytes.
SIZE_T CommittedPrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* address = nullptr;
         VirtualQuery(address, &region, sizeof(region)) == sizeof(region);
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            total += region.RegionSize;
        }
    }
    return total;
}

// Microseconds per LoadLibrary + FreeLibrary of `dll`, the median of several batches.
double LoadUnloadUs(const wchar_t* dll) {
    std::vector<double> batches;
    for (int batch = 0; batch < 7; ++batch) {
        const double start = NowNs();
        for (int i = 0; i < 50; ++i) {
            FreeLibrary(LoadLibraryW(dll));
        }
        batches.push_back((NowNs() - start) / 50 / 1000);
    }
    return Median(batches);
}

struct Row {
    std::string what;
    double measured;
    double least;  // the yardstick: the least the same work costs; 0 for none
    const char* unit;
    double goal;   // the highest ratio that meets the goal; 0 for none
};

std::string Figure(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof(text), value >= 100 ? "%.0f %s" : "%.2f %s", value, unit);
    return text;
}

void Print(const std::vector<Row>& rows) {
    std::printf("| measure | VornService.dll | yardstick | ratio | goal | holds |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %s | ", row.what.c_str(), Figure(row.measured, row.unit).c_str());
        if (row.least > 0) {
            const double ratio = row.measured / row.least;
            std::printf("%s | %.2f× | ", Figure(row.least, row.unit).c_str(), ratio);
            if (row.goal > 0) {
                std::printf("≤ %.1f× | %s |\n", row.goal, ratio <= row.goal ? "yes" : "no");
            } else {
                std::printf("- | - |\n");
            }
        } else {
            std::printf("- | - | - | - |\n");
        }
    }
}

HWND MessageWindow() {
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

void Drain(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

// Nanoseconds per call of NotifyUpgradeEvent and of a bare PostMessageW to the same window.
void NotifyCosts(HMODULE service, double& notifyNs, double& postNs) {
    auto setHwnd = reinterpret_cast<decltype(&SetVornHwnd)>(
        reinterpret_cast<void (*)()>(GetProcAddress(service, "SetVornHwnd")));
    auto notify = reinterpret_cast<decltype(&NotifyUpgradeEvent)>(
        reinterpret_cast<void (*)()>(GetProcAddress(service, "NotifyUpgradeEvent")));
    HWND window = MessageWindow();
    setHwnd(window);
    notify(1);  // not 3: no later call is dropped
    Drain(window);
    std::vector<double> notifies;
    std::vector<double> posts;
    constexpr int kCalls = 2000;
    for (int batch = 0; batch < 15; ++batch) {
        notifies.push_back(vorn::bench::NsPerCall(kCalls, [&] { notify(1); }));
        Drain(window);
        posts.push_back(vorn::bench::NsPerCall(
            kCalls, [&] { PostMessageW(window, VORN_WM_UPGRADE_EVENT, 1, 0); }));
        Drain(window);
    }
    notifyNs = Median(notifies);
    postNs = Median(posts);
    DestroyWindow(window);
}

struct SelectCosts {
    double firstNs = 0, priceNs = 0, valueNs = 0, progressNs = 0;
};

// The median over five fresh processes of each figure for a catalog of `items`.
bool MeasureSelection(long items, SelectCosts& costs) {
    std::vector<double> first, price, value, progress;
    for (int run = 0; run < 5; ++run) {
        std::istringstream line(Capture(std::to_wstring(items)));
        double f = 0, p = 0, v = 0, g = 0;
        if (!(line >> f >> p >> v >> g)) {
            return false;
        }
        first.push_back(f);
        price.push_back(p);
        value.push_back(v);
        progress.push_back(g);
    }
    costs = {Median(first), Median(price), Median(value), Median(progress)};
    return true;
}

}  // namespace

int main() {
    // What a running host already has loaded.
    LoadLibraryW(L"shell32.dll");
    LoadLibraryW(L"shlwapi.dll");
    VornStandin_CallCount(VORN_STANDIN_GET_ITEMS);

    const std::wstring dll = vorn::win32::ExecutableFolder() + L"VornService.dll";
    const std::wstring minimal = vorn::win32::ExecutableFolder() + L"MinimalSlot.dll";
    std::vector<Row> rows;

    const SIZE_T before = CommittedPrivateBytes();
    HMODULE service = LoadLibraryW(dll.c_str());
    const SIZE_T after = CommittedPrivateBytes();
    if (service == nullptr || LoadLibraryW(minimal.c_str()) == nullptr) {
        std::fprintf(stderr, "vorn_bench: VornService.dll or MinimalSlot.dll does not load\n");
        return 1;
    }
    FreeLibrary(GetModuleHandleW(minimal.c_str()));
    FreeLibrary(service);

    rows.push_back({"load + unload, per cycle", LoadUnloadUs(dll.c_str()),
                    LoadUnloadUs(minimal.c_str()), "µs", 1.2});

    const long sizes[] = {10, 1000, 100000};
    SelectCosts costs[3];
    for (int s = 0; s < 3; ++s) {
        if (!MeasureSelection(sizes[s], costs[s])) {
            std::fprintf(stderr, "vorn_bench: vorn_bench_select %ld failed\n", sizes[s]);
            return 1;
        }
    }
    for (int s = 0; s < 3; ++s) {
        rows.push_back({"first selection per item, " + std::to_string(sizes[s]) + " items",
                        costs[s].firstNs / sizes[s], s == 2 ? costs[1].firstNs / sizes[1] : 0,
                        "ns", s == 2 ? 1.5 : 0});
    }
    for (int s = 0; s < 3; ++s) {
        rows.push_back({"GetPrice after selection, " + std::to_string(sizes[s]) + " items",
                        costs[s].priceNs, s > 0 ? costs[0].priceNs : 0, "ns", s > 0 ? 1.5 : 0});
    }
    for (int s = 0; s < 3; ++s) {
        rows.push_back({"GetValue after selection, " + std::to_string(sizes[s]) + " items",
                        costs[s].valueNs, s > 0 ? costs[0].valueNs : 0, "ns", s > 0 ? 1.5 : 0});
    }

    service = LoadLibraryW(dll.c_str());
    double notifyNs = 0, postNs = 0;
    NotifyCosts(service, notifyNs, postNs);
    rows.push_back({"NotifyUpgradeEvent, per call (vs PostMessageW)", notifyNs, postNs, "ns", 1.2});
    rows.push_back({"GetDownloadProgress, per call", costs[1].progressNs, 0, "ns", 0});

    WIN32_FILE_ATTRIBUTE_DATA file = {};
    GetFileAttributesExW(dll.c_str(), GetFileExInfoStandard, &file);
    rows.push_back({"VornService.dll on disk", file.nFileSizeLow / 1024.0, 0, "KiB", 0});
    rows.push_back({"private memory committed at load", (after - before) / 1024.0, 0, "KiB", 0});

    Print(rows);
    std::printf("\nfirst selection, whole catalog: %.1f µs (10), %.1f µs (1,000), %.1f µs (100,000)\n",
                costs[0].firstNs / 1000, costs[1].firstNs / 1000, costs[2].firstNs / 1000);
    return 0;
}
