// SPDX-License-Identifier: MIT
#include "settings.h"

#include <cwchar>

#include "environment.h"
#include "json_text.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

constexpr wchar_t kTimeScale[] = L"VORN_SIMULATOR_TIME_SCALE";
constexpr wchar_t kStepMs[] = L"VORN_SIMULATOR_STEP_MS";
constexpr wchar_t kStepMsOfOld[] = L"VORN_STANDIN_STEP_MS";
constexpr uint32_t kMaxStepMs = 60000;

// Whether `text` is digits with at most one point among them, and a digit somewhere.
bool IsPlainDecimal(const std::wstring& text, bool allowPoint) {
    bool digit = false;
    bool point = false;
    for (const wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            digit = true;
        } else if (c == L'.' && allowPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string Refusal(const wchar_t* variable, const std::wstring& text, const char* expected) {
    return common::Utf8(variable) + " is " + JsonString(common::Utf8(text)) + ": expected " + expected;
}

}  // namespace

std::string ReadTimeScale(const std::wstring& text, double& scale) {
    if (text.empty()) {
        return {};
    }
    const double value = IsPlainDecimal(text, true) ? std::wcstod(text.c_str(), nullptr) : -1;
    if (!(value >= 0 && value <= 100)) {
        return Refusal(kTimeScale, text, "a decimal number from 0 to 100, such as 0.1");
    }
    scale = value;
    return {};
}

std::string ReadStepMs(const wchar_t* variable, const std::wstring& text, std::optional<uint32_t>& ms) {
    if (text.empty()) {
        return {};
    }
    // Six digits are more than the range: no longer text can be in it.
    const unsigned long value = IsPlainDecimal(text, false) && text.size() <= 6
                                    ? std::wcstoul(text.c_str(), nullptr, 10)
                                    : kMaxStepMs + 1ul;
    if (value > kMaxStepMs) {
        return Refusal(variable, text, "whole milliseconds from 0 to 60000");
    }
    ms = static_cast<uint32_t>(value);
    return {};
}

Settings ReadSettings() {
    Settings settings;
    const std::wstring stepMs = common::EnvironmentVariable(kStepMs);
    const bool old = stepMs.empty();
    const std::string refusals[] = {
        ReadTimeScale(common::EnvironmentVariable(kTimeScale), settings.timeScale),
        ReadStepMs(old ? kStepMsOfOld : kStepMs, old ? common::EnvironmentVariable(kStepMsOfOld) : stepMs,
                   settings.stepMs)};
    for (const std::string& refusal : refusals) {
        if (!refusal.empty()) {
            settings.refusal += (settings.refusal.empty() ? "" : "; ") + refusal;
        }
    }
    return settings;
}

}  // namespace vorn::simulator
