// SPDX-License-Identifier: MIT
// Every shipped scenario, run through the C example host as a host developer would run
// their own: what the host prints and what the simulator's trace holds, from one table.
// VORN_SCENARIO_HOST and VORN_SCENARIO_DIR name another host (one that prints what the C
// example prints) and another folder of scenarios; VORN_SCENARIO_HOST_SCRIPT, the script
// that host runs.
// The demo's own run shows the owner window in the trace, which the C example (it buys
// with no owner) cannot.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "environment.h"
#include "hang_guard.h"
#include "json_reader.h"
#include "module_path.h"
#include "process_start.h"
#include "scoped_environment.h"
#include "purchase_dialog.h"
#include "sample_offer.h"
#include "temp_file.h"
#include "trace_reader.h"
#include "utf8.h"

namespace {

using vorn::test::ScopedEnvironment;
using vorn::test::TempTrace;

// How the dialog is answered: not at all, with a button, or by a WM_QUIT to the thread that
// runs it, as when the host is closed meanwhile.
enum class Answer { kNone, kBuy, kCancel, kQuit };

// The rows are run in groups: the plain ones side by side in shards; those with the
// purchase dialog, which is found by its caption, one at a time in the session; and the
// refused scenario, a file of the tests' own, only against this build.
enum class Group { kPlain, kDialog, kRefused };

// The trace's entries and fields, by name: a typo in an expectation is a compile error.
enum class Entry { kGetItems, kBuy, kInstall, kCallback, kScenario };
enum class Field { kResult, kRoot, kOwner, kItemId, kReserved, kKind, kReserved1, kReserved2,
                   kReserved3, kRecord, kReturned, kError, kInterrupted };

const char* NameOf(Entry entry) {
    static const char* const names[] = {"Vorn_GetItems", "Vorn_Buy", "Vorn_Install", "callback",
                                        "scenario"};
    return names[static_cast<int>(entry)];
}

const char* NameOf(Field field) {
    static const char* const names[] = {"result", "root", "owner", "itemId", "reserved", "kind",
                                        "reserved1", "reserved2", "reserved3", "record",
                                        "returned", "error", "interrupted"};
    return names[static_cast<int>(field)];
}

// What one field of a line holds: the value as the expectations write it (see FieldText),
// or a part of it.
struct FieldCheck {
    Field field;
    std::string text;
    bool part = false;
};

FieldCheck Is(Field field, std::string value) { return {field, std::move(value), false}; }
FieldCheck Has(Field field, std::string part) { return {field, std::move(part), true}; }

// One expected entry of the trace, in order: how many lines of it (kAnyNumber: none or
// more), and what each of them holds.
constexpr int kAnyNumber = -1;

struct Step {
    Entry entry;
    std::vector<FieldCheck> fields = {};
    int times = 1;
};

Step Times(int times, Entry entry) { return {entry, {}, times}; }

// A row's scenario that is no file: VORN_SIMULATOR_SCENARIO unset, or set to nothing.
const std::wstring kNoScenario = L"(unset)";
const std::wstring kEmptyScenario = L"";

struct ScenarioRow {
    const char* name;
    std::wstring scenario;  // a file of bin/scenarios/, of the tests' own, or one of the above
    Answer answer;
    std::vector<std::string> output;  // what the host prints, in this order
    std::vector<Step> trace;          // what the simulator's trace holds, in this order
    Group group = Group::kPlain;
    std::wstring arguments = L"";     // the host's, after its program (and script)
};

void PrintTo(const ScenarioRow& row, std::ostream* os) { *os << row.name; }

// Presses a button of the simulator's purchase dialog once it shows, from this process
// while the host's thread runs the dialog.
class DialogAnswerer {
public:
    explicit DialogAnswerer(Answer answer) : answer_(answer) {
        if (answer != Answer::kNone) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    ~DialogAnswerer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool answered() const { return answered_; }

private:
    // Until the dialog shows, or the host has ended without one.
    void Run() {
        HWND dialog = nullptr;
        vorn::test::WaitUntil([&] {
            return stop_ || (dialog = FindWindowW(L"#32770", vorn::simulator::kPurchaseDialogCaption)) != nullptr;
        });
        if (dialog == nullptr) {
            return;
        }
        answered_ = true;  // before the answer, which may end the host at once
        const WORD button = answer_ == Answer::kBuy ? IDOK : IDCANCEL;
        if (answer_ == Answer::kQuit) {
            PostThreadMessageW(GetWindowThreadProcessId(dialog, nullptr), WM_QUIT, 0, 0);
        } else {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }
    }

    Answer answer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

// One line of the trace: its members, each value as the expectations write it.
using TraceLine = std::map<std::string, std::string>;

// A value as the expectations write it: a string without its quotes, anything else as
// its JSON text ("null", "true", "[5,0]").
std::string FieldText(const vorn::simulator::Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A line that is not one whole JSON object (cut, or mixed with another) has no members.
TraceLine ParseLine(const std::string& line) {
    TraceLine members;
    vorn::simulator::Json root;
    if (vorn::simulator::ParseJson(line, root).empty() && root.is_object()) {
        for (const auto& member : root.items()) {
            members[member.key()] = FieldText(member.value());
        }
    }
    return members;
}

std::vector<TraceLine> TraceLines(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(ParseLine(line));
    }
    return lines;
}

void ExpectFields(const TraceLine& line, const Step& step) {
    for (const FieldCheck& check : step.fields) {
        const char* name = NameOf(check.field);
        const auto found = line.find(name);
        ASSERT_NE(line.end(), found) << NameOf(step.entry) << " has no " << name;
        if (check.part) {
            EXPECT_NE(std::string::npos, found->second.find(check.text))
                << NameOf(step.entry) << "." << name << " is " << found->second;
        } else {
            EXPECT_EQ(check.text, found->second) << NameOf(step.entry) << "." << name;
        }
    }
}

// Checks `lines` against the steps, in order; nothing may follow the last.
void ExpectTrace(const std::vector<TraceLine>& lines, const std::vector<Step>& steps) {
    size_t at = 0;
    for (const Step& step : steps) {
        int seen = 0;
        while (at < lines.size() && lines[at].at("entry") == NameOf(step.entry) &&
               (step.times == kAnyNumber || seen < step.times)) {
            ExpectFields(lines[at], step);
            ++at;
            ++seen;
        }
        if (step.times != kAnyNumber) {
            EXPECT_EQ(step.times, seen) << "lines of " << NameOf(step.entry) << " before line " << at;
        }
    }
    EXPECT_EQ(lines.size(), at) << "the trace goes on past what was expected";
}

// What every line holds, whatever the entry: the process, an increasing sequence, a thread
// and a time.
void ExpectWellFormed(const std::vector<TraceLine>& lines) {
    long long last = 0;
    for (const TraceLine& line : lines) {
        for (const char* field : {"pid", "seq", "thread", "ms", "entry"}) {
            ASSERT_EQ(1u, line.count(field)) << "a line without " << field;
        }
        EXPECT_GT(std::stoll(line.at("seq")), last);
        last = std::stoll(line.at("seq"));
    }
}

void ExpectInOrder(const std::string& output, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& part : expected) {
        const size_t found = output.find(part, at);
        ASSERT_NE(std::string::npos, found) << "\"" << part << "\" not in the host's output:\n"
                                            << output;
        at = found + part.size();
    }
}

// Where the scenarios and the host come from: this build's, unless the environment names
// others (the package's test runs the table against a host and scenarios it installed).
std::wstring FromEnvironment(const wchar_t* name, const std::wstring& otherwise) {
    const std::wstring value = vorn::common::EnvironmentVariable(name);
    return value.empty() ? otherwise : value;
}

std::wstring Scenario(const std::wstring& name) {
    return FromEnvironment(L"VORN_SCENARIO_DIR", vorn::common::ExecutableFolder() + L"scenarios\\") + name;
}

// The host's command line: the program, and the script it runs when the environment names
// one (a Node host is node.exe and its script).
std::wstring Host(const std::wstring& arguments = L"") {
    std::wstring command =
        L"\"" + FromEnvironment(L"VORN_SCENARIO_HOST", vorn::common::ExecutableFolder() + L"offer_example_gcc.exe") + L"\"";
    const std::wstring script = vorn::common::EnvironmentVariable(L"VORN_SCENARIO_HOST_SCRIPT");
    if (!script.empty()) {
        command += L" \"" + script + L"\"";
    }
    return arguments.empty() ? command : command + L" " + arguments;
}

class ShippedScenarios : public ::testing::TestWithParam<ScenarioRow> {};

TEST_P(ShippedScenarios, ShowWhatTheTableSays) {
    const ScenarioRow& row = GetParam();
    const TempTrace trace;
    const ScopedEnvironment scenario(
        L"VORN_SIMULATOR_SCENARIO",
        row.scenario == kNoScenario      ? std::nullopt
        : row.scenario == kEmptyScenario ? std::optional<std::wstring>(L"")
                                         : std::optional<std::wstring>(Scenario(row.scenario)));
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    std::string output;
    int code = -1;
    {
        const DialogAnswerer answerer(row.answer);
        code = vorn::common::RunCapturingOutput(Host(row.arguments), output, vorn::test::kHangGuardMs);
        EXPECT_EQ(row.answer != Answer::kNone, answerer.answered()) << "the dialog";
    }
    EXPECT_EQ(0, code) << output;
    ExpectInOrder(output, row.output);
    const std::vector<TraceLine> lines = TraceLines(trace.Read());
    ExpectWellFormed(lines);
    ExpectTrace(lines, row.trace);
}

// The sample's purchase going through, and its installation in twenty steps.
const std::vector<Step> kBoughtTheSample = {{Entry::kGetItems},
                                            {Entry::kBuy, {Is(Field::kResult, "0")}},
                                            Times(20, Entry::kCallback),
                                            {Entry::kInstall}};

const ScenarioRow kRows[] = {
    {"OfferAndInstall",
     L"offer-and-install.json",
     Answer::kNone,
     {"offer at $49.99", "bought", "installed: result 0, 100 %"},
     {{Entry::kGetItems, {Is(Field::kResult, "0")}},
      {Entry::kBuy,
       {Is(Field::kOwner, "0x00000000"), Is(Field::kItemId, "1200"), Is(Field::kReserved, "0"),
        Is(Field::kResult, "0")}},
      Times(20, Entry::kCallback),
      {Entry::kInstall,
       {Is(Field::kItemId, "1200"), Is(Field::kKind, "downloadEXE"), Is(Field::kReserved1, "0"),
        Is(Field::kReserved2, "0"), Is(Field::kReserved3, "0"), Is(Field::kResult, "0")}}}},
    {"NoOffer",
     L"no-offer.json",
     Answer::kNone,
     {"no upgrade offer"},
     {{Entry::kGetItems, {Is(Field::kResult, "0")}, 2}}},
    {"StoreError",
     L"store-error.json",
     Answer::kNone,
     {"the store answered with an error (code 7)"},
     {{Entry::kGetItems, {Is(Field::kResult, "7"), Is(Field::kRoot, "0x00000000")}, 2}}},
    {"Declined",
     L"declined.json",
     Answer::kNone,
     {"offer at $49.99", "the store said no (code 2)"},
     {{Entry::kGetItems}, {Entry::kBuy, {Is(Field::kResult, "2")}}}},
    {"InstallFailsAt40",
     L"install-fails-at-40.json",
     Answer::kNone,
     {"bought", "stopped at 40 % (result 12)", "the installation can be tried again"},
     {{Entry::kGetItems},
      {Entry::kBuy},
      Times(4, Entry::kCallback),
      {Entry::kInstall, {Is(Field::kResult, "12")}}}},
    // Every record comes after Vorn_Install returned: the host waits for them, and says
    // "installed" once the last one is in.
    {"LibraryThread",
     L"library-thread.json",
     Answer::kNone,
     {"bought", "installed: result 0, 100 %"},
     {{Entry::kGetItems},
      {Entry::kBuy},
      {Entry::kInstall, {Is(Field::kResult, "0")}},
      Times(5, Entry::kCallback)}},
    // Two installations stop half-way (with result 0: the state tells, not the result);
    // "Try again" twice installs it.
    {"TryAgainUntilInstalled",
     L"fail-first.json",
     Answer::kNone,
     {"bought", "stopped at 50 % (result 0)", "trying again", "stopped at 50 % (result 0)",
      "trying again", "installed: result 0, 100 %"},
     {{Entry::kGetItems},
      {Entry::kBuy},
      Times(2, Entry::kCallback),
      {Entry::kInstall, {Is(Field::kResult, "0")}},
      Times(2, Entry::kCallback),
      {Entry::kInstall},
      Times(4, Entry::kCallback),
      {Entry::kInstall}},
     Group::kPlain,
     L"--try-again 3"},
    {"OddRecords",
     L"odd-records.json",
     Answer::kNone,
     {"installed: result 0, 100 %"},
     {{Entry::kGetItems},
      {Entry::kBuy},
      {Entry::kCallback, {Is(Field::kRecord, "null"), Is(Field::kReturned, "true")}},
      {Entry::kCallback, {Is(Field::kRecord, "[5,0]")}},
      {Entry::kCallback, {Is(Field::kRecord, "[1,4]")}},
      {Entry::kCallback, {Is(Field::kRecord, "[6,4]")}},
      {Entry::kCallback, {Is(Field::kRecord, "[4,4]")}},
      {Entry::kInstall}}},
    {"SlowStore",
     L"slow-store.json",
     Answer::kNone,
     {"installed: result 0, 100 %"},
     {{Entry::kGetItems},
      {Entry::kBuy, {Is(Field::kResult, "0")}},
      Times(3, Entry::kCallback),
      {Entry::kInstall}}},
    {"SlowCatalog",
     L"slow-catalog.json",
     Answer::kNone,
     {"offer at $49.99", "installed: result 0, 100 %"},
     {{Entry::kGetItems, {Is(Field::kResult, "0")}},
      {Entry::kBuy, {Is(Field::kResult, "0")}},
      Times(20, Entry::kCallback),
      {Entry::kInstall}}},
    {"InteractiveBuy",
     L"interactive.json",
     Answer::kBuy,
     {"installed: result 0, 100 %"},
     kBoughtTheSample,
     Group::kDialog},
    {"InteractiveCancel",
     L"interactive.json",
     Answer::kCancel,
     {"the store said no (code 3)"},
     {{Entry::kGetItems}, {Entry::kBuy, {Is(Field::kResult, "3")}}},
     Group::kDialog},
    // No scenario at all: the simulator asks, so that it never passes for a store that
    // approves every purchase by itself.
    {"NoScenarioAsks",
     kNoScenario,
     Answer::kBuy,
     {"installed: result 0, 100 %"},
     kBoughtTheSample,
     Group::kDialog},
    // The host quits while the dialog waits: nothing is bought, whatever the dialog returns.
    {"InteractiveQuit",
     L"interactive.json",
     Answer::kQuit,
     {"the store said no (code 3)"},
     {{Entry::kGetItems},
      {Entry::kBuy, {Is(Field::kInterrupted, "WM_QUIT"), Is(Field::kResult, "3")}}},
     Group::kDialog},
    // A scenario that cannot be read serves nothing and says why, once. (Not a shipped one:
    // a file of the tests, which the build puts beside its scenarios.)
    {"MisspeltKey",
     L"..\\test-scenarios\\misspelt-key.json",
     Answer::kNone,
     {"the store answered with an error (code 1)"},
     {{Entry::kScenario, {Has(Field::kError, "purchse:")}},
      {Entry::kGetItems, {Is(Field::kResult, "1"), Is(Field::kRoot, "0x00000000")}, 2}},
     Group::kRefused},
    {"EmptySetting",
     kEmptyScenario,
     Answer::kNone,
     {"the store answered with an error (code 1)"},
     {{Entry::kScenario, {Has(Field::kError, "VORN_SIMULATOR_SCENARIO")}},
      {Entry::kGetItems, {Is(Field::kResult, "1")}, 2}},
     Group::kRefused},
};

std::vector<ScenarioRow> RowsOf(Group group) {
    std::vector<ScenarioRow> rows;
    for (const ScenarioRow& row : kRows) {
        if (row.group == group) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<ScenarioRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, ShippedScenarios, ::testing::ValuesIn(RowsOf(Group::kPlain)), RowName);
INSTANTIATE_TEST_SUITE_P(Dialog, ShippedScenarios, ::testing::ValuesIn(RowsOf(Group::kDialog)), RowName);
INSTANTIATE_TEST_SUITE_P(Refused, ShippedScenarios, ::testing::ValuesIn(RowsOf(Group::kRefused)),
                         RowName);

// Two hosts that trace into one file at once: every line is whole, and each process's
// lines carry its own increasing sequence.
TEST(Trace, TwoProcessesAppendWholeLines) {
    const TempTrace trace;
    const ScopedEnvironment scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(L"offer-and-install.json"));
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    std::string outputs[2];
    int codes[2] = {-1, -1};
    std::thread second([&] { codes[1] = vorn::common::RunCapturingOutput(Host(), outputs[1], vorn::test::kHangGuardMs); });
    codes[0] = vorn::common::RunCapturingOutput(Host(), outputs[0], vorn::test::kHangGuardMs);
    second.join();
    ASSERT_EQ(0, codes[0]) << outputs[0];
    ASSERT_EQ(0, codes[1]) << outputs[1];
    const std::vector<TraceLine> lines = TraceLines(trace.Read());
    std::map<std::string, long long> lastOf;
    for (const TraceLine& line : lines) {
        ASSERT_EQ(1u, line.count("pid")) << "a line cut or mixed with another";
        ASSERT_EQ(1u, line.count("entry"));
        const long long seq = std::stoll(line.at("seq"));
        EXPECT_GT(seq, lastOf[line.at("pid")]);
        lastOf[line.at("pid")] = seq;
    }
    EXPECT_EQ(2u, lastOf.size()) << "lines of both processes";
    EXPECT_EQ(2u * 23u, lines.size()) << "GetItems, Buy, 20 callbacks and Install, twice";
}

// What a program writes to the debugger's output, as a debugger of it reads it.
std::vector<std::string> DebuggerOutput(const std::wstring& commandLine) {
    const vorn::win32::UniqueProcess child =
        vorn::common::StartProcess(commandLine, nullptr, DEBUG_ONLY_THIS_PROCESS);
    std::vector<std::string> strings;
    bool exited = !child.process;
    bool initialBreakpoint = true;
    while (!exited) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, vorn::test::kHangGuardMs)) {
            TerminateProcess(child.process.get(), 1);
            break;
        }
        DWORD status = DBG_CONTINUE;
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
            const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
            std::vector<char> bytes(info.nDebugStringLength * (info.fUnicode ? 2 : 1));
            SIZE_T got = 0;
            ReadProcessMemory(child.process.get(), info.lpDebugStringData, bytes.data(), bytes.size(), &got);
            strings.push_back(info.fUnicode ? vorn::common::Utf8(std::wstring(
                                                  reinterpret_cast<const wchar_t*>(bytes.data()), got / 2))
                                            : std::string(bytes.data(), got));
        } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
            // The loader's breakpoint is the debugger's to pass over; the rest are the program's.
            const bool breakpoint = event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT;
            status = breakpoint && initialBreakpoint ? DBG_CONTINUE : DBG_EXCEPTION_NOT_HANDLED;
            initialBreakpoint = initialBreakpoint && !breakpoint;
        } else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            CloseHandle(event.u.CreateProcessInfo.hFile);
        } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
            CloseHandle(event.u.LoadDll.hFile);
        }
        exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    return strings;
}

bool AnyContains(const std::vector<std::string>& strings, const std::string& part) {
    for (const std::string& text : strings) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The simulator says what it is where a developer looks, and why it refuses a scenario.
TEST(DebuggerOutput, SaysItIsNotForShippingAndWhyAScenarioIsRefused) {
    const ScopedEnvironment scenario(L"VORN_SIMULATOR_SCENARIO",
                                  Scenario(L"..\\test-scenarios\\misspelt-key.json"));
    const std::vector<std::string> strings = DebuggerOutput(Host());
    EXPECT_TRUE(AnyContains(strings, "Store simulator - not for shipping"));
    EXPECT_TRUE(AnyContains(strings, "misspelt-key.json: purchse: unknown key"));
}

// A setting out of its range is refused where a scenario is: in the debugger's output,
// and the simulator serves nothing.
TEST(DebuggerOutput, SaysWhyASettingIsRefusedAndServesNothing) {
    const ScopedEnvironment scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(L"offer-and-install.json"));
    const ScopedEnvironment scale(L"VORN_SIMULATOR_TIME_SCALE", L"1000");
    std::string output;
    const std::vector<std::string> strings = DebuggerOutput(Host());
    EXPECT_TRUE(AnyContains(strings, "VORN_SIMULATOR_TIME_SCALE is \"1000\": expected a decimal "
                                     "number from 0 to 100"));
    EXPECT_EQ(0, vorn::common::RunCapturingOutput(Host(), output, vorn::test::kHangGuardMs));
    EXPECT_NE(std::string::npos, output.find("the store answered with an error (code 1)")) << output;
}

// A trace that cannot be opened is said once, with the path and the system's reason.
TEST(DebuggerOutput, NamesATraceThatCannotBeOpened) {
    const ScopedEnvironment scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(L"no-offer.json"));
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", L"C:\\no\\such\\folder\\trace.jsonl");
    const std::vector<std::string> strings = DebuggerOutput(Host());
    EXPECT_TRUE(AnyContains(strings, "the trace C:\\no\\such\\folder\\trace.jsonl cannot be "
                                     "opened (error 3"));
}

// The demo's run of the sample scenario: the owner of the purchase is the demo's window.
TEST(DemoScenario, BuysWithItsWindowAsTheOwner) {
    const TempTrace trace;
    const ScopedEnvironment scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(L"offer-and-install.json"));
    const ScopedEnvironment tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    std::string output;
    ASSERT_EQ(0, vorn::common::RunCapturingOutput(
                     L"\"" + vorn::common::ExecutableFolder() + L"vorn-demo.exe\"", output, vorn::test::kHangGuardMs))
        << output;
    const size_t window = output.find("host window: 0x");
    ASSERT_NE(std::string::npos, window) << output;
    char owner[16];
    std::snprintf(owner, sizeof(owner), "0x%08lX", std::stoul(output.substr(window + 15), nullptr, 16));
    const std::vector<TraceLine> lines = TraceLines(trace.Read());
    ExpectWellFormed(lines);
    ExpectTrace(lines, {{Entry::kGetItems},
                        {Entry::kBuy, {Is(Field::kOwner, owner), Is(Field::kItemId, "1200")}},
                        Times(20, Entry::kCallback),
                        {Entry::kInstall, {Is(Field::kKind, "downloadEXE"), Is(Field::kResult, "0")}}});
}

}  // namespace
