// SPDX-License-Identifier: MIT
// The simulator's settings from the environment, as the state reads them at its first
// call: each value is taken, or refused with one line naming the variable, the value and
// the range; a refused one leaves the setting as it was.
#include <gtest/gtest.h>

#include <string>

#include "settings.h"

namespace {

using vorn::simulator::ReadStepMs;
using vorn::simulator::ReadTimeScale;

struct ScaleCase {
    const wchar_t* text;
    double scale;       // what it sets; 7 (the value before) when refused or unset
    bool refused;
};

const ScaleCase kScaleCases[] = {
    {L"", 7, false},      {L"0", 0, false},       {L"0.1", 0.1, false},  {L"100", 100, false},
    {L"40", 40, false},   {L".5", 0.5, false},    {L"5.", 5, false},     {L"0.0000001", 0.0000001, false},
    {L"100.5", 7, true},  {L"-1", 7, true},       {L"abc", 7, true},     {L"1e-3", 7, true},
    {L"inf", 7, true},    {L"nan", 7, true},      {L" 1", 7, true},      {L"1 ", 7, true},
    {L"0x10", 7, true},   {L"1.2.3", 7, true},    {L".", 7, true},       {L"1,5", 7, true},
};

TEST(TimeScale, IsTakenOrRefusedWithTheVariableTheValueAndTheRange) {
    for (const ScaleCase& c : kScaleCases) {
        double scale = 7;
        const std::string refusal = ReadTimeScale(c.text, scale);
        EXPECT_EQ(c.scale, scale) << testing::PrintToString(c.text);
        if (c.refused) {
            EXPECT_EQ(0u, refusal.rfind("VORN_SIMULATOR_TIME_SCALE is \"", 0)) << refusal;
            EXPECT_NE(std::string::npos, refusal.find("\": expected a decimal number from 0 to 100"))
                << refusal;
        } else {
            EXPECT_EQ("", refusal) << testing::PrintToString(c.text);
        }
    }
}

TEST(TimeScale, ARefusalQuotesTheValueOnOneLine) {
    double scale = 1;
    EXPECT_EQ("VORN_SIMULATOR_TIME_SCALE is \"fast\\n\": expected a decimal number from 0 to "
              "100, such as 0.1",
              ReadTimeScale(L"fast\n", scale));
}

struct StepCase {
    const wchar_t* text;
    std::optional<uint32_t> ms;  // what it sets; none when refused or unset
};

const StepCase kStepCases[] = {
    {L"", std::nullopt},     {L"0", 0u},              {L"100", 100u},         {L"60000", 60000u},
    {L"000050", 50u},        {L"60001", std::nullopt}, {L"-1", std::nullopt}, {L"1.5", std::nullopt},
    {L"abc", std::nullopt},  {L"4294967296", std::nullopt}, {L"99999999999999999999", std::nullopt},
    {L" 5", std::nullopt},   {L"5ms", std::nullopt},
};

TEST(StepMs, IsTakenOrRefusedWithTheVariableTheValueAndTheRange) {
    for (const StepCase& c : kStepCases) {
        std::optional<uint32_t> ms;
        const std::string refusal = ReadStepMs(L"VORN_SIMULATOR_STEP_MS", c.text, ms);
        EXPECT_EQ(c.ms, ms) << testing::PrintToString(c.text);
        const bool refused = !c.ms && c.text[0] != L'\0';
        if (refused) {
            EXPECT_EQ("VORN_SIMULATOR_STEP_MS is \"" + std::string(c.text, c.text + std::wcslen(c.text)) +
                          "\": expected whole milliseconds from 0 to 60000",
                      refusal);
        } else {
            EXPECT_EQ("", refusal) << testing::PrintToString(c.text);
        }
    }
}

}  // namespace
