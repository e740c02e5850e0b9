// SPDX-License-Identifier: MIT
// vorn_bench: what VornService.dll costs its hosts, against the least the same work costs
// on the same machine in the same run. Each ratio comes from interleaved rounds (the
// DLL and its yardstick take turns going first), as the median with the range over the
// rounds. Prints one table; it never fails on a missed goal (exit 1 only when it cannot
// measure).
//   vorn_bench               the table
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "module_path.h"
#include "offer_selection.h"
#include "proc_address.h"
#include "process_start.h"
#include "timing.h"
#include "win32_owners.h"

namespace {

using namespace vorn::bench;
using vorn::win32::ProcAddress;
using vorn::win32::UniqueHandle;

constexpr int kRounds = 9;

// Runs `program` of this folder and returns what it printed on stdout; empty on failure.
std::string Capture(const wchar_t* program, const std::wstring& arguments) {
    std::string output;
    const int code = vorn::common::RunCapturingOutput(
        L"\"" + vorn::common::ExecutableFolder() + program + L"\" " + arguments, output, 120000);
    return code == 0 ? output : std::string();
}

// A and B measured in turns, each round's order the other way round from the last.
struct Comparison {
    Summary ours;
    Summary least;
    Summary ratio;
};

template <typename A, typename B>
Comparison Interleaved(A ours, B least) {
    std::vector<double> a, b, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double x = 0;
        double y = 0;
        if (round % 2 == 0) {
            x = ours(round);
            y = least(round);
        } else {
            y = least(round);
            x = ours(round);
        }
        a.push_back(x);
        b.push_back(y);
        ratios.push_back(x / y);
    }
    return {Summarize(a), Summarize(b), Summarize(ratios)};
}

struct Row {
    std::string what;
    Comparison figures;
    std::string unit;
    std::string yardstick;
    double goal;
};

std::string Figure(double value, const std::string& unit) {
    char text[64];
    std::snprintf(text, sizeof(text), value >= 100 ? "%.0f %s" : "%.2f %s", value, unit.c_str());
    return text;
}

void PrintRow(const Row& row) {
    const Summary& ratio = row.figures.ratio;
    std::printf("| %s | %s | %s: %s | %.2f× (%.2f–%.2f) | ≤ %.1f× | %s |\n", row.what.c_str(),
                Figure(row.figures.ours.median, row.unit).c_str(), row.yardstick.c_str(),
                Figure(row.figures.least.median, row.unit).c_str(), ratio.median, ratio.min,
                ratio.max, row.goal, ratio.median <= row.goal ? "yes" : "no");
}

void Drain(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

Comparison NotifyAgainstPost(HMODULE service) {
    const auto setHwnd = ProcAddress<decltype(&SetVornHwnd)>(service, "SetVornHwnd");
    const auto notify = ProcAddress<decltype(&NotifyUpgradeEvent)>(service, "NotifyUpgradeEvent");
    const vorn::win32::UniqueWindow owned = vorn::win32::CreateMessageWindow();
    HWND window = owned.get();
    setHwnd(window);
    notify(1);  // not 3: no later call is dropped
    Drain(window);
    constexpr int kCalls = 2000;
    const Comparison figures = Interleaved(
        [&](int) {
            const double ns = NsPerCall(kCalls, [&] { notify(1); });
            Drain(window);
            return ns;
        },
        [&](int) {
            const double ns =
                NsPerCall(kCalls, [&] { PostMessageW(window, VORN_WM_UPGRADE_EVENT, 1, 0); });
            Drain(window);
            return ns;
        });
    return figures;
}

// The member GetDownloadProgress, reached as a host reaches it, through pointers that the
// compiler cannot see through, against the yardstick's export.
Comparison ProgressAgainstLeastCall(HMODULE service, HMODULE yardstick) {
    using Instance = void* (*)();
    using Member = int32_t(__attribute__((thiscall)) *)(void*);
    using Plain = int32_t(__cdecl*)();
    void* const object = ProcAddress<Instance>(service, "_ZN11VornService8InstanceEv")();
    Member volatile member = ProcAddress<Member>(service, "_ZN11VornService19GetDownloadProgressEv");
    Plain volatile plain = ProcAddress<Plain>(yardstick, "Yardstick_Progress");
    constexpr int kCalls = 5000000;
    int32_t sink = 0;
    const Comparison figures =
        Interleaved([&](int) { return NsPerCall(kCalls, [&] { sink += member(object); }); },
                    [&](int) { return NsPerCall(kCalls, [&] { sink += plain(); }); });
    return sink == 12345 ? Comparison{} : figures;
}

bool SelectionAgainstWalk(Comparison& figures) {
    constexpr long kItems = 100000;
    std::vector<double> dll(kRounds), walk(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring order = round % 2 == 0 ? L"dll-first" : L"walk-first";
        std::istringstream line(
            Capture(L"vorn_bench_select.exe", std::to_wstring(kItems) + L" " + order));
        if (!(line >> dll[round] >> walk[round])) {
            return false;
        }
    }
    figures = Interleaved([&](int round) { return dll[round] / kItems; },
                          [&](int round) { return walk[round] / kItems; });
    return true;
}

std::string Machine() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    wchar_t cpu[128] = L"an unnamed processor";
    DWORD size = sizeof(cpu);
    RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                 L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, cpu, &size);
    const auto wineVersion =
        ProcAddress<const char* (*)()>(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    char text[256];
    std::snprintf(text, sizeof(text), "%lu cores, %ls, %s",
                  static_cast<unsigned long>(system.dwNumberOfProcessors), cpu,
                  wineVersion != nullptr ? (std::string("Wine ") + wineVersion()).c_str()
                                         : "Windows");
    return text;
}

// The microseconds that one run of a measuring program of this folder printed; 0 when it
// could not measure.
double MicrosecondsOf(const wchar_t* program, const std::wstring& arguments) {
    std::istringstream line(Capture(program, arguments));
    double us = 0;
    line >> us;
    return us;
}

// VornService.dll's first load against the yardstick's, which imports kernel32 and user32
// and maps the same block, each in a fresh process that has user32 loaded, in ms.
// VornService.dll loads no Vorn.dll at load.
Comparison FirstLoads(const std::wstring& dll, const std::wstring& yardstick) {
    const auto load = [](const std::wstring& file) {
        return MicrosecondsOf(L"vorn_bench_first_load.exe", L"\"" + file + L"\"") / 1000;
    };
    return Interleaved([&](int) { return load(dll); }, [&](int) { return load(yardstick); });
}

// The first offer query, which binds Vorn.dll, against a host that loads the same Vorn.dll
// and walks its catalog itself, each in a fresh process, in ms.
Comparison FirstOfferQueries() {
    const auto query = [](const wchar_t* mode) {
        return MicrosecondsOf(L"vorn_bench_first_offer.exe", mode) / 1000;
    };
    return Interleaved([&](int) { return query(L"dll"); }, [&](int) { return query(L"host"); });
}

// Loading a scenario with an inline catalog, per item: at 10,000 and at 100,000 items (each
// in a fresh process), and at 100,000 against reading the file and passing once over it.
struct ScenarioLoads {
    Comparison scaling;  // ns per item at 100,000 against ns per item at 10,000
    Comparison reading;  // the load at 100,000 against the read, in ms
};

bool LoadScenarioFigures(const std::wstring& items, double& loadNs, double& readNs) {
    std::istringstream line(Capture(L"vorn_bench_scenario_load.exe", items));
    return static_cast<bool>(line >> loadNs >> readNs);
}

ScenarioLoads ScenarioLoading() {
    ScenarioLoads loads;
    std::vector<double> small(kRounds), large(kRounds), read(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        double ignored = 0;
        LoadScenarioFigures(L"10000", small[round], ignored);
        LoadScenarioFigures(L"100000", large[round], read[round]);
    }
    loads.scaling = Interleaved([&](int round) { return large[round] / 100000; },
                                [&](int round) { return small[round] / 10000; });
    loads.reading = Interleaved([&](int round) { return large[round] / 1e6; },
                                [&](int round) { return read[round] / 1e6; });
    return loads;
}

// The offer whose price the text row reads: 40 units, as long as the yardstick's text.
const vorn::simulator::Catalog& PricedOffer() {
    static const vorn::simulator::Catalog catalog(
        {{vorn::service::kUpgradeCategory, {vorn::simulator::TitledItem(1, L"Quillo Pro 12",
                                                        L"USD 49.99 (incl. VAT) - upgrade pricing.",
                                                        L"$79.99")}}});
    return catalog;
}

// The documented way to read a text of the C interface, a size query and then the copy,
// for a 40-unit price, against the yardstick's export that does the same with wcslen and
// memcpy and nothing else.
Comparison PriceAgainstCopy(HMODULE service, HMODULE yardstick) {
    using TextFn = uint32_t(__cdecl*)(wchar_t*, uint32_t);
    TextFn volatile price = ProcAddress<TextFn>(service, "VornService_GetPrice");
    TextFn volatile copy = ProcAddress<TextFn>(yardstick, "Yardstick_Text");
    // The same 40 units from the same catalog memory, given at run time.
    ProcAddress<void(__cdecl*)(const wchar_t*)>(yardstick, "Yardstick_SetText")(
        PricedOffer().root()->categories[0].items[0]->currentPrice);
    wchar_t buffer[64];
    uint32_t sink = 0;
    const auto read = [&](TextFn text) {
        const uint32_t length = text(nullptr, 0);
        sink += text(buffer, length + 1) + buffer[length / 2];
    };
    constexpr int kCalls = 200000;
    const Comparison figures =
        Interleaved([&](int) { return NsPerCall(kCalls, [&] { read(price); }); },
                    [&](int) { return NsPerCall(kCalls, [&] { read(copy); }); });
    return sink == 12345 ? Comparison{} : figures;
}

}  // namespace

int main() {
    const std::wstring folder = vorn::common::ExecutableFolder();
    const std::wstring dll = folder + L"VornService.dll";
    const std::wstring yardstickDll = folder + L"Yardstick.dll";
    const Comparison firstLoads = FirstLoads(dll, yardstickDll);
    const Comparison firstOffers = FirstOfferQueries();
    const ScenarioLoads scenarioLoads = ScenarioLoading();

    VornSimulator_SetCatalog(PricedOffer().root(), VORN_OK);
    HMODULE service = LoadLibraryW(dll.c_str());
    HMODULE yardstick = LoadLibraryW(yardstickDll.c_str());
    if (service == nullptr || yardstick == nullptr) {
        std::fprintf(stderr, "vorn_bench: VornService.dll or Yardstick.dll does not load\n");
        return 1;
    }
    Comparison selection;
    if (!SelectionAgainstWalk(selection)) {
        std::fprintf(stderr, "vorn_bench: vorn_bench_select failed\n");
        return 1;
    }
    const std::vector<Row> rows = {
        {"first selection per item, 100,000 items", selection, "ns", "walk reading each title", 3.0},
        {"first load, user32 loaded", firstLoads, "ms",
         "DLL without C runtime, importing kernel32 and user32", 1.2},
        {"first offer query, Vorn.dll's load included", firstOffers, "ms",
         "host loading Vorn.dll and walking its catalog", 1.1},
        {"VornService_GetPrice, size query + copy of 40 units", PriceAgainstCopy(service, yardstick),
         "ns", "wcslen + memcpy export", 1.3},
        {"NotifyUpgradeEvent, per call", NotifyAgainstPost(service), "ns", "PostMessageW", 1.1},
        {"GetDownloadProgress, per call", ProgressAgainstLeastCall(service, yardstick), "ns",
         "exported atomic load", 1.2},
        {"simulator: scenario load per item, 100,000 items", scenarioLoads.scaling, "ns",
         "per item at 10,000 items", 1.5},
        {"simulator: scenario load, 100,000 items", scenarioLoads.reading, "ms",
         "reading the file, one pass over its bytes", 20.0},
    };

    std::printf("\nMeasured on %s; %d interleaved rounds, ratios as median (min–max).\n\n",
                Machine().c_str(), kRounds);
    std::printf("| measure | VornService.dll | least it can cost | ratio | goal | holds |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        PrintRow(row);
    }
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    GetFileAttributesExW(dll.c_str(), GetFileExInfoStandard, &file);
    const double kib = file.nFileSizeLow / 1024.0;
    std::printf("| image on disk | %.0f KiB | - | - | ≤ 128 KiB | %s |\n\n", kib,
                kib <= 128 ? "yes" : "no");
    return 0;
}
