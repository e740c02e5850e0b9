// SPDX-License-Identifier: MIT
#include "options.h"

#include <cwchar>

#include "console_text.h"

namespace vorn::demo {

// Turns the command line's arguments into Options in one pass from left to right. ParseOptions
// stops at the first bad argument with a message in error; what earlier arguments set stays in
// options.
const char kUsage[] =
    "usage: vorn-demo [--key NAME]... [--no-buy] [--quiet-ms N] [--catalog FILE] [--gui]\n"
    "                 [--run-notifier \"ARGS\"]...";

namespace {

bool ParseCount(const std::wstring& text, unsigned& value) {
    wchar_t* end = nullptr;
    // wcstoul sets errno on overflow but does not clear it on success, so an older error would
    // reject a good number.
    errno = 0;
    const unsigned long parsed = std::wcstoul(text.c_str(), &end, 10);
    // "2000" passes; "12x" fails because parsing stops at the x, and "3600001" because it is over
    // the limit. A failure leaves value untouched.
    if (text.empty() || *end != L'\0' || errno != 0 || text[0] == L'-' || parsed > 3600000) {
        return false;
    }
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::wstring>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == L"--no-buy") {
            options.buy = false;
        } else if (arg == L"--gui") {
            options.gui = true;
        } else if (arg == L"--key" || arg == L"--quiet-ms" || arg == L"--catalog" ||
                   arg == L"--run-notifier") {
            if (!hasValue) {
                error = Utf8(arg) + " needs a value";
                return false;
            }
            // Takes the next argument as the value even if it begins with "--". arg still refers
            // to the option's name, as it was bound before the step.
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
