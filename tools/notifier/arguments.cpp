// SPDX-License-Identifier: MIT
#include "arguments.h"

#include "utf8.h"

namespace vorn::notifier {

bool ParseCode(const std::wstring& text, int32_t& code) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) {
        at = 1;
    }
    if (at == text.size()) {
        return false;
    }
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9' || value > INT64_C(0x80000000)) {
            return false;
        }
        value = value * 10 + (text[at] - L'0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    code = static_cast<int32_t>(value);
    return true;
}

bool ParseActions(const std::vector<std::wstring>& args, std::vector<Action>& actions,
                  std::string& error) {
    actions.clear();
    for (const std::wstring& arg : args) {
        int32_t code = 0;
        if (arg == L"--unsupported") {
            actions.push_back({Action::kUnsupported, 0});
        } else if (arg == L"--show") {
            actions.push_back({Action::kShow, 0});
        } else if (ParseCode(arg, code)) {
            actions.push_back({Action::kUpgradeEvent, code});
        } else {
            error = "'" + common::Utf8(arg) + "' is neither a 32-bit integer nor an option";
            return false;
        }
    }
    if (actions.empty()) {
        error = "nothing to do";
        return false;
    }
    return true;
}

}  // namespace vorn::notifier
