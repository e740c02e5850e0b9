// Every shipped scenario, run through the C example host as a host developer would run
// their own: what the host prints and what the simulator's trace holds, from one table.
// The demo's own run shows the owner window in the trace, which the C example (it buys
// with no owner) cannot.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "module_path.h"
#include "process_start.h"
#include "purchase_dialog.h"
#include "sample_offer.h"
#include "temp_file.h"
#include "utf8.h"

namespace {

using vorn::test::TempFile;

enum class Answer { kNone, kBuy, kCancel };

struct ScenarioRow {
    const char* name;
    std::wstring scenario;  // a file of bin/scenarios/, or of the tests' own
    Answer answer;
    std::vector<std::string> output;  // what the host prints, in this order
    // The trace's entries in order: "Entry", "Entry*N" (N of them), "Entry*" (any number),
    // "Entry{field=value;field~part}" (the field's value, or a part of it; no blanks).
    const char* trace;
};

void PrintTo(const ScenarioRow& row, std::ostream* os) { *os << row.name; }

// Sets an environment variable for the children this process starts, until it goes.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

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
    void Run() {
        for (int tries = 0; tries < 3000 && !stop_; ++tries) {
            if (HWND dialog = FindWindowW(L"#32770", vorn::standin::kPurchaseDialogCaption)) {
                const WORD button = answer_ == Answer::kBuy ? IDOK : IDCANCEL;
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                answered_ = true;
                return;
            }
            Sleep(10);
        }
    }

    Answer answer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

std::vector<nlohmann::json> TraceLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

std::string FieldText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Checks `lines` against the expectation grammar of ScenarioRow::trace.
void ExpectTrace(const std::vector<nlohmann::json>& lines, const std::string& expected) {
    static const std::regex token(R"((\w+)(\*(\d*))?(\{([^}]*)\})?)");
    std::istringstream words(expected);
    size_t at = 0;
    for (std::string word; words >> word;) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(word, parts, token)) << "bad expectation " << word;
        const std::string entry = parts[1];
        const bool repeated = parts[2].matched;
        const size_t count = parts[3].length() > 0 ? std::stoul(parts[3]) : 1;
        size_t seen = 0;
        while (at < lines.size() && lines[at]["entry"] == entry && (repeated ? true : seen < 1)) {
            std::istringstream fields(parts[5].str());
            for (std::string field; std::getline(fields, field, ';');) {
                const size_t sign = field.find_first_of("=~");
                const std::string name = field.substr(0, sign);
                ASSERT_TRUE(lines[at].contains(name)) << entry << " has no " << name;
                const std::string value = FieldText(lines[at][name]);
                if (field[sign] == '=') {
                    EXPECT_EQ(field.substr(sign + 1), value) << entry << "." << name;
                } else {
                    EXPECT_NE(std::string::npos, value.find(field.substr(sign + 1))) << entry << "." << name;
                }
            }
            ++at;
            ++seen;
        }
        if (!repeated || parts[3].length() > 0) {
            EXPECT_EQ(count, seen) << "lines of " << entry << " before line " << at;
        }
    }
    EXPECT_EQ(lines.size(), at) << "the trace goes on past what was expected";
}

// What every line holds, whatever the entry: the process, an increasing sequence, a thread
// and a time.
void ExpectWellFormed(const std::vector<nlohmann::json>& lines) {
    int64_t last = 0;
    for (const nlohmann::json& line : lines) {
        for (const char* field : {"pid", "seq", "thread", "ms", "entry"}) {
            ASSERT_TRUE(line.contains(field)) << line.dump();
        }
        EXPECT_GT(line["seq"].get<int64_t>(), last);
        last = line["seq"].get<int64_t>();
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

std::wstring Scenario(const std::wstring& name) {
    return vorn::win32::ExecutableFolder() + L"scenarios\\" + name;
}

class ShippedScenarios : public ::testing::TestWithParam<ScenarioRow> {};

TEST_P(ShippedScenarios, ShowWhatTheTableSays) {
    const ScenarioRow& row = GetParam();
    const TempFile trace("");
    const ScopedVariable scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(row.scenario));
    const ScopedVariable tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    std::string output;
    int code = -1;
    {
        const DialogAnswerer answerer(row.answer);
        code = vorn::win32::RunCapturingOutput(
            L"\"" + vorn::win32::ExecutableFolder() + L"offer_example_gcc.exe\"", output, 60000);
        EXPECT_EQ(row.answer != Answer::kNone, answerer.answered()) << "the dialog";
    }
    EXPECT_EQ(0, code) << output;
    ExpectInOrder(output, row.output);
    const std::vector<nlohmann::json> lines = TraceLines(trace.Read());
    ExpectWellFormed(lines);
    ExpectTrace(lines, row.trace);
}

const ScenarioRow kRows[] = {
    {"OfferAndInstall", L"offer-and-install.json", Answer::kNone,
     {"offer at $49.99", "installation ended: result 0, 100 %"},
     "Vorn_GetItems{result=0} Vorn_Buy{owner=0x00000000;itemId=1200;reserved=0;result=0} "
     "callback*20 Vorn_Install{itemId=1200;kind=downloadEXE;reserved1=0;reserved2=0;"
     "reserved3=0;result=0}"},
    {"NoOffer", L"no-offer.json", Answer::kNone, {"no upgrade offer"}, "Vorn_GetItems{result=0}"},
    {"StoreError", L"store-error.json", Answer::kNone, {"no upgrade offer"},
     "Vorn_GetItems{result=7;root=0x00000000}"},
    {"Declined", L"declined.json", Answer::kNone,
     {"offer at $49.99", "the purchase did not go through"}, "Vorn_GetItems Vorn_Buy{result=2}"},
    {"InstallFailsAt40", L"install-fails-at-40.json", Answer::kNone,
     {"installation ended: result 12, 40 %"},
     "Vorn_GetItems Vorn_Buy callback*4 Vorn_Install{result=12}"},
    // The host stops polling when Vorn_Install has returned; callbacks may still come.
    {"LibraryThread", L"library-thread.json", Answer::kNone, {"installation ended: result 0"},
     "Vorn_GetItems Vorn_Buy Vorn_Install{result=0} callback*"},
    {"OddRecords", L"odd-records.json", Answer::kNone, {"installation ended: result 0, 100 %"},
     "Vorn_GetItems Vorn_Buy callback{record=null;returned=true} callback{record=[5,0]} "
     "callback{record=[1,4]} callback{record=[6,4]} callback{record=[4,4]} Vorn_Install"},
    {"SlowStore", L"slow-store.json", Answer::kNone, {"installation ended: result 0, 100 %"},
     "Vorn_GetItems Vorn_Buy{result=0} callback*3 Vorn_Install"},
    {"InteractiveBuy", L"interactive.json", Answer::kBuy, {"installation ended: result 0, 100 %"},
     "Vorn_GetItems Vorn_Buy{result=0} callback*20 Vorn_Install"},
    {"InteractiveCancel", L"interactive.json", Answer::kCancel, {"the purchase did not go through"},
     "Vorn_GetItems Vorn_Buy{result=3}"},
    // A scenario that cannot be read serves nothing and says why, once.
    {"MisspeltKey", L"..\\..\\..\\tests\\programs\\scenarios\\misspelt-key.json", Answer::kNone,
     {"no upgrade offer"}, "scenario{error~purchse:} Vorn_GetItems{result=1;root=0x00000000}"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShippedScenarios, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The demo's run of the sample scenario: the owner of the purchase is the demo's window.
TEST(DemoScenario, BuysWithItsWindowAsTheOwner) {
    const TempFile trace("");
    const ScopedVariable scenario(L"VORN_SIMULATOR_SCENARIO", Scenario(L"offer-and-install.json"));
    const ScopedVariable tracing(L"VORN_SIMULATOR_TRACE", trace.path());
    std::string output;
    ASSERT_EQ(0, vorn::win32::RunCapturingOutput(
                     L"\"" + vorn::win32::ExecutableFolder() + L"vorn-demo.exe\"", output, 60000))
        << output;
    std::smatch window;
    ASSERT_TRUE(std::regex_search(output, window, std::regex("host window: 0x([0-9A-F]+)"))) << output;
    char owner[16];
    std::snprintf(owner, sizeof(owner), "0x%08lX", std::stoul(window[1].str(), nullptr, 16));
    const std::vector<nlohmann::json> lines = TraceLines(trace.Read());
    ExpectWellFormed(lines);
    ExpectTrace(lines, "Vorn_GetItems Vorn_Buy{owner=" + std::string(owner) +
                           ";itemId=1200} callback*20 Vorn_Install{kind=downloadEXE;result=0}");
}

}  // namespace
