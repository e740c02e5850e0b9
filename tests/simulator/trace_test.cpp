// The simulator's trace written by several processes into one file: every line whole,
// whatever path each process names the file by, also when a process ends while its threads
// trace; a process that keeps the lock stalls no caller for more than the documented wait.
// The writers are child processes of this program, each tracing through the simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VornSimulator.h"
#include "fresh_process.h"
#include "json_document.h"
#include "process.h"
#include "scoped_environment.h"
#include "temp_file.h"
#include "trace.h"
#include "win32_owners.h"

namespace {

using vorn::test::ScopedEnvironment;

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 1000;

// --- The writers, run only as children --------------------------------------------------

TEST(TraceWriter, DISABLED_TracesFromEightThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int call = 0; call < kCallsPerThread; ++call) {
                Vorn_GetItems(nullptr);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(TraceWriter, DISABLED_TracesThreeLines) {
    for (int call = 0; call < 3; ++call) {
        Vorn_GetItems(nullptr);
    }
}

// Sixteen threads trace without end; the process ends under them.
TEST(TraceWriter, DISABLED_EndsWhileSixteenThreadsTrace) {
    for (int t = 0; t < 16; ++t) {
        std::thread([] {
            for (;;) {
                Vorn_GetItems(nullptr);
            }
        }).detach();
    }
    Sleep(40);
    ExitProcess(0);
}

// --- What the file holds ------------------------------------------------------------------

struct TraceCount {
    size_t whole = 0;
    size_t bad = 0;      // cut, spliced or blank
    size_t unlocked = 0;
};

TraceCount CountLines(const std::string& text) {
    TraceCount count;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        vorn::simulator::JsonNode node;
        const bool whole = vorn::simulator::ParseJson(line, node).empty() &&
                           node.Find("pid") != nullptr && node.Find("entry") != nullptr;
        ++(whole ? count.whole : count.bad);
        count.unlocked += whole && node.Find("unlocked") != nullptr ? 1 : 0;
    }
    return count;
}

std::string ReadShared(const std::wstring& path) {
    const vorn::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                     OPEN_EXISTING, 0, nullptr));
    std::string text;
    char buffer[65536];
    DWORD read = 0;
    while (file && ::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    return text;
}

// --- Two spellings of one file ------------------------------------------------------------

struct Spelling {
    const char* name;
    // The two paths by which the writers name the file, given a folder of this test's.
    std::wstring (*first)(const std::wstring& folder);
    std::wstring (*second)(const std::wstring& folder);
};

void PrintTo(const Spelling& s, std::ostream* os) { *os << s.name; }

std::wstring Plain(const std::wstring& folder) { return folder + L"\\trace.jsonl"; }
std::wstring Extended(const std::wstring& folder) { return L"\\\\?\\" + Plain(folder); }
// The same file through a folder nested past MAX_PATH.
std::wstring LongFolder(const std::wstring& folder) {
    std::wstring path = L"\\\\?\\" + folder;
    for (int level = 0; level < 6; ++level) {
        path += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + level));
        CreateDirectoryW(path.c_str(), nullptr);
    }
    return path;
}
std::wstring LongExtended(const std::wstring& folder) { return LongFolder(folder) + L"\\trace.jsonl"; }
std::wstring LongUpperCase(const std::wstring& folder) {
    std::wstring path = LongExtended(folder);
    CharUpperBuffW(&path[4], static_cast<DWORD>(path.size() - 4));
    return path;
}

// Removes `path` (in \\?\ form, so that it may be longer than MAX_PATH) and all it holds.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &entry)) {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveTree(path + L"\\" + name);
        } else {
            DeleteFileW((path + L"\\" + name).c_str());
        }
    }
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// A folder of the test's own beside a temporary file, removed again with all it holds.
class TempFolder {
public:
    TempFolder() : path_(marker_.path() + L".d") {
        RemoveTree(L"\\\\?\\" + path_);  // one that an earlier run left
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(L"\\\\?\\" + path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }

private:
    vorn::test::TempFile marker_{""};
    std::wstring path_;
};

// The same file through a folder and through a symbolic link to it; empty when the system
// makes no link here that leads to the folder's files (Wine's does not).
std::wstring InRealFolder(const std::wstring& folder) {
    CreateDirectoryW((folder + L"\\real").c_str(), nullptr);
    return folder + L"\\real\\trace.jsonl";
}
std::wstring ThroughLink(const std::wstring& folder) {
    InRealFolder(folder);
    const std::wstring link = folder + L"\\link";
    if (!CreateSymbolicLinkW(link.c_str(), (folder + L"\\real").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        return L"";
    }
    const vorn::win32::UniqueHandle probe(CreateFileW((folder + L"\\real\\probe").c_str(),
                                                      GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                                      nullptr));
    const bool leads = GetFileAttributesW((link + L"\\probe").c_str()) != INVALID_FILE_ATTRIBUTES;
    return leads ? link + L"\\trace.jsonl" : L"";
}

class SpelledTrace : public ::testing::TestWithParam<Spelling> {};

TEST_P(SpelledTrace, KeepsEveryLineOfTwoProcessesWhole) {
    const TempFolder temp;
    const std::wstring& folder = temp.path();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
    const std::wstring paths[2] = {GetParam().first(folder), GetParam().second(folder)};
    if (paths[0].empty() || paths[1].empty()) {
        GTEST_SKIP() << "no symbolic link that leads to the folder can be made here";
    }
    std::unique_ptr<vorn::test::ChildProcess> writers[2];
    for (int w = 0; w < 2; ++w) {
        const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", paths[w]);
        writers[w] = std::make_unique<vorn::test::ChildProcess>(
            vorn::test::ChildCommandLine("TraceWriter.DISABLED_TracesFromEightThreads"));
    }
    for (auto& writer : writers) {
        EXPECT_EQ(0, writer->Wait(60000));
    }
    const TraceCount count = CountLines(ReadShared(paths[0]));
    EXPECT_EQ(0u, count.bad);
    EXPECT_EQ(2u * kThreads * kCallsPerThread, count.whole);
    EXPECT_EQ(0u, count.unlocked);
}

INSTANTIATE_TEST_SUITE_P(Spellings, SpelledTrace,
                         ::testing::Values(Spelling{"PlainAndExtended", Plain, Extended},
                                           Spelling{"PastMaxPath", LongExtended, LongExtended},
                                           Spelling{"PastMaxPathInOtherCase", LongExtended,
                                                    LongUpperCase},
                                           Spelling{"ThroughASymbolicLink", InRealFolder,
                                                    ThroughLink}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A process that ends, one that keeps the lock -------------------------------------------

TEST(Trace, AProcessThatEndsWhileItsThreadsTraceLeavesOnlyWholeLines) {
    const vorn::test::TempFile trace("");
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    for (int run = 0; run < 5; ++run) {
        EXPECT_EQ(vorn::test::ChildOutcome::kPassed,
                  vorn::test::RunTestsInChild("TraceWriter.DISABLED_EndsWhileSixteenThreadsTrace"));
    }
    const TraceCount count = CountLines(trace.Read());
    EXPECT_EQ(0u, count.bad);
    EXPECT_GT(count.whole, 0u);
}

TEST(Trace, ALockKeptByAnotherProcessStallsEachLineAQuarterSecondAtMost) {
    const vorn::test::TempFile trace("");
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    const vorn::win32::UniqueHandle holder(CreateFileW(trace.path().c_str(), GENERIC_READ | GENERIC_WRITE,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    OVERLAPPED range = {};
    range.OffsetHigh = vorn::simulator::kTraceLockOffsetHigh;
    ASSERT_TRUE(LockFileEx(holder.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(vorn::test::ChildOutcome::kPassed,
              vorn::test::RunTestsInChild("TraceWriter.DISABLED_TracesThreeLines"));
    EXPECT_LT(GetTickCount64() - start, 3 * 250u + 3000u);
    UnlockFileEx(holder.get(), 0, 1, 0, &range);
    const TraceCount count = CountLines(trace.Read());
    EXPECT_EQ(3u, count.whole);
    EXPECT_EQ(3u, count.unlocked) << "a line written without the lock says so";
}

}  // namespace
