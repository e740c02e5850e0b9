// SPDX-License-Identifier: MIT
#include "options.h"

#include <cwchar>

#include "console_text.h"

namespace vorn::demo {

const char kUsage[] =
    "usage: vorn-demo [--key NAME]... [--no-buy] [--quiet-ms N] [--catalog FILE]\n"
    "                 [--run-notifier \"ARGS\"]... | --gui | --help";

const char kHelp[] =
    "The console sample host: the offer, the purchase and its installation, and the\n"
    "notifications that other processes post to its window.\n"
    "  --key NAME            print the offer's property NAME too (repeatable)\n"
    "  --no-buy              show the offer and buy nothing\n"
    "  --quiet-ms N          how long a stop must hold, or a running installation go without\n"
    "                        any event, before polling ends (milliseconds, 5000 by default)\n"
    "  --catalog FILE        the simulator Vorn.dll serves the catalog of FILE (JSON)\n"
    "  --run-notifier \"ARGS\" start vorn-notify ARGS once the purchase is over (repeatable)\n"
    "  --gui                 start the reference host, vorn-reference-host.exe, instead\n"
    "  --help                this text\n"
    "Exit codes: 0 done (an installation that stopped included); 1 nothing was bought, or the\n"
    "window could not be made; 2 bad arguments or a catalog file that cannot be served;\n"
    "with --gui, the reference host's.";

namespace {

bool ParseCount(const std::wstring& text, unsigned& value) {
    wchar_t* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::wcstoul(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0' || errno != 0 || text[0] == L'-' || parsed > 3600000) {
        return false;
    }
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::wstring>& args, Options& options, std::string& error) {
    if (args.size() == 1 && (args[0] == L"--help" || args[0] == L"--gui")) {
        (args[0] == L"--help" ? options.help : options.gui) = true;
        return true;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == L"--no-buy") {
            options.buy = false;
        } else if (arg == L"--gui" || arg == L"--help") {
            error = Utf8(arg) + " takes no other options";
            return false;
        } else if (arg == L"--key" || arg == L"--quiet-ms" || arg == L"--catalog" ||
                   arg == L"--run-notifier") {
            if (!hasValue) {
                error = Utf8(arg) + " needs a value";
                return false;
            }
            const std::wstring& value = args[++i];
            if (arg == L"--key") {
                options.keys.push_back(value);
            } else if (arg == L"--catalog") {
                options.catalog = value;
            } else if (arg == L"--run-notifier") {
                options.notifiers.push_back(value);
            } else if (!ParseCount(value, options.quietMs)) {
                error = "--quiet-ms takes a whole number of milliseconds up to 3600000";
                return false;
            }
        } else {
            error = "unknown argument '" + Utf8(arg) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace vorn::demo
