// SPDX-License-Identifier: MIT
// The simulator's trace written by several processes into one file: every line whole,
// whatever path each process names the file by, also when a process ends while its threads
// trace; behind a process that keeps the lock no line is lost, and only one line of each
// process waits for it. The writers are child processes of this program, each tracing
// through the simulator; the trace is read as its readers are told to, side files and all.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VornSimulator.h"
#include "environment.h"
#include "fresh_process.h"
#include "hang_guard.h"
#include "json_reader.h"
#include "process.h"
#include "scoped_environment.h"
#include "temp_file.h"
#include "trace_reader.h"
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

// Events of the parent's, named in the environment (VORN_TEST_TRACE_EVENT): set when the
// first lines are out, and waited for before the last.
constexpr wchar_t kEventVariable[] = L"VORN_TEST_TRACE_EVENT";

void TraceFromThreads(int threads, int callsEach) {
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([callsEach] {
            for (int call = 0; call < callsEach; ++call) {
                Vorn_GetItems(nullptr);
            }
        });
    }
    for (std::thread& thread : running) {
        thread.join();
    }
}

// Twelve lines from four threads; then, once the parent says so, three more.
TEST(TraceWriter, DISABLED_TracesAroundARelease) {
    const std::wstring name = vorn::common::EnvironmentVariable(kEventVariable);
    const vorn::win32::UniqueHandle out(OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L".out").c_str()));
    const vorn::win32::UniqueHandle released(OpenEventW(SYNCHRONIZE, FALSE, (name + L".released").c_str()));
    ASSERT_TRUE(out && released);
    TraceFromThreads(4, 3);
    SetEvent(out.get());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(released.get(), vorn::test::kHangGuardMs));
    TraceFromThreads(1, 3);
}

TEST(TraceWriter, DISABLED_TracesTwentyOneLines) { TraceFromThreads(3, 7); }

// Sixteen threads trace without end; the process ends under them, once all have begun and
// one line is out. (Waiting for a line of each would wait long: the threads' lock is not
// fair, and a thread can wait behind the others for seconds.)
TEST(TraceWriter, DISABLED_EndsWhileSixteenThreadsTrace) {
    static std::atomic<int> begun{0};
    static std::atomic<int> traced{0};
    for (int t = 0; t < 16; ++t) {
        std::thread([] {
            ++begun;
            Vorn_GetItems(nullptr);
            ++traced;
            for (;;) {
                Vorn_GetItems(nullptr);
            }
        }).detach();
    }
    vorn::test::WaitUntil([] { return begun.load() == 16 && traced.load() > 0; });
    ExitProcess(0);
}

// --- What the file holds ------------------------------------------------------------------

struct TraceCount {
    size_t whole = 0;
    size_t bad = 0;       // cut, spliced or blank
    size_t timedOut = 0;  // lines that waited for the lock in vain
    // Each process's sequence numbers, in the order read: 1, 2, 3 ... when none is lost.
    std::map<std::string, std::vector<int64_t>> seqOf;

    bool EveryProcessComplete() const {
        for (const auto& [pid, seqs] : seqOf) {
            for (size_t at = 0; at < seqs.size(); ++at) {
                if (seqs[at] != static_cast<int64_t>(at + 1)) {
                    return false;
                }
            }
        }
        return true;
    }
};

TraceCount CountLines(const std::vector<std::string>& lines) {
    TraceCount count;
    for (const std::string& line : lines) {
        vorn::simulator::Json node;
        const bool parsed = vorn::simulator::ParseJson(line, node).empty() && node.is_object();
        const bool whole = parsed && node.contains("pid") && node.contains("seq") && node.contains("entry");
        ++(whole ? count.whole : count.bad);
        if (whole) {
            count.timedOut += node.contains("lockTimedOut") ? 1 : 0;
            count.seqOf[node["pid"].dump()].push_back(node["seq"].get<int64_t>());
        }
    }
    return count;
}

// Holds the trace's lock as another process would, until released.
class LockHolder {
public:
    explicit LockHolder(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr)) {
        range_.OffsetHigh = vorn::simulator::kTraceLockOffsetHigh;
        held_ = file_ && LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range_);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    void Release() {
        if (held_) {
            UnlockFileEx(file_.get(), 0, 1, 0, &range_);
            held_ = false;
        }
    }

private:
    vorn::win32::UniqueHandle file_;
    OVERLAPPED range_ = {};
    bool held_ = false;
};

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
        EXPECT_EQ(0, writer->Wait(vorn::test::kHangGuardMs));
    }
    // A writer that the machine's load stalled while it held the lock sent the other's
    // lines to a side file meanwhile: they count as well.
    const TraceCount count = CountLines(vorn::test::ReadTraceLines(paths[0]));
    EXPECT_EQ(0u, count.bad);
    EXPECT_EQ(2u * kThreads * kCallsPerThread, count.whole);
    EXPECT_EQ(2u, count.seqOf.size());
    EXPECT_TRUE(count.EveryProcessComplete());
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
    const vorn::test::TempTrace trace;
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    for (int run = 0; run < 5; ++run) {
        EXPECT_EQ(vorn::test::ChildOutcome::kPassed,
                  vorn::test::RunTestsInChild("TraceWriter.DISABLED_EndsWhileSixteenThreadsTrace"));
    }
    const TraceCount count = CountLines(trace.Lines());
    EXPECT_EQ(0u, count.bad);
    EXPECT_GT(count.whole, 0u);
}

// Behind a holder that keeps the lock, one line of the process waits and then goes to the
// side file, the lines after it go there without waiting, and once the lock is free the
// lines go to the trace again.
TEST(Trace, ALockKeptByAnotherProcessCostsOneWaitAndLosesNoLine) {
    const vorn::test::TempTrace trace;
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    const std::wstring name = L"VornTraceTest." + std::to_wstring(GetCurrentProcessId());
    const ScopedEnvironment events(kEventVariable, name);
    const vorn::win32::UniqueHandle out(CreateEventW(nullptr, TRUE, FALSE, (name + L".out").c_str()));
    const vorn::win32::UniqueHandle released(CreateEventW(nullptr, TRUE, FALSE, (name + L".released").c_str()));
    LockHolder holder(trace.path());
    ASSERT_TRUE(holder.held());
    vorn::test::ChildProcess writer(vorn::test::ChildCommandLine("TraceWriter.DISABLED_TracesAroundARelease"));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(out.get(), vorn::test::kHangGuardMs));
    EXPECT_TRUE(trace.MainFileLines().empty()) << "a line written without the lock";
    holder.Release();
    SetEvent(released.get());
    ASSERT_EQ(0, writer.Wait());

    EXPECT_EQ(1u, trace.SideFiles());
    const TraceCount count = CountLines(trace.Lines());
    EXPECT_EQ(0u, count.bad);
    EXPECT_EQ(15u, count.whole);
    EXPECT_EQ(1u, count.timedOut) << "only the first line behind the holder waits for it";
    EXPECT_TRUE(count.EveryProcessComplete());
    const TraceCount main = CountLines(trace.MainFileLines());
    EXPECT_EQ(3u, main.whole) << "the lines after the release are in the trace itself";
}

// Six processes of three threads each, first all behind a holder, then racing for the lock
// once every one of them has gone to its side file: every line is there once.
TEST(Trace, SixProcessesBehindAHolderThatLetsGoLoseNoLine) {
    const vorn::test::TempTrace trace;
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    LockHolder holder(trace.path());
    ASSERT_TRUE(holder.held());
    constexpr size_t kWriters = 6;
    std::vector<std::unique_ptr<vorn::test::ChildProcess>> writers;
    for (size_t w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<vorn::test::ChildProcess>(
            vorn::test::ChildCommandLine("TraceWriter.DISABLED_TracesTwentyOneLines")));
    }
    EXPECT_TRUE(vorn::test::WaitUntil([&] { return trace.SideFiles() == kWriters; }));
    holder.Release();
    for (auto& writer : writers) {
        EXPECT_EQ(0, writer->Wait());
    }
    const TraceCount count = CountLines(trace.Lines());
    EXPECT_EQ(0u, count.bad);
    EXPECT_EQ(kWriters * 21, count.whole);
    EXPECT_EQ(kWriters, count.seqOf.size());
    EXPECT_TRUE(count.EveryProcessComplete());
}

}  // namespace
