// SPDX-License-Identifier: MIT
// The control's names of 1.1 keep working through 1.x: VornStandin.h compiles a test written
// against them, and the simulator exports each old name as the same function as its new one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "VornStandin.h"

namespace {

TEST(OldNames, CompileAgainstTheNewFunctions) {
    VornStandin_Reset();
    VornStandin_SetBuyResult(4);
    const VornStandin_Entry buy = VORN_STANDIN_BUY;
    EXPECT_EQ(4, Vorn_Buy(nullptr, 1, 0));
    EXPECT_EQ(1u, VornStandin_CallCount(buy));
}

TEST(OldNames, AreExportedAsTheSameFunctions) {
    HMODULE simulator = GetModuleHandleW(L"Vorn.dll");
    ASSERT_NE(nullptr, simulator);
    for (const char* name : {"Reset", "SetCatalog", "LoadCatalogFile", "SetBuyResult", "SetBuyDelay",
                             "WriteCallCountsAtExit", "SetInstallScript", "ReleaseInstalls",
                             "WaitForCalls", "WaitForInstallsDone", "FalseCallbackCount",
                             "LastInstall", "CallCount", "LastBuy"}) {
        const FARPROC old = GetProcAddress(simulator, ("VornStandin_" + std::string(name)).c_str());
        EXPECT_NE(nullptr, old) << name;
        EXPECT_EQ(GetProcAddress(simulator, ("VornSimulator_" + std::string(name)).c_str()), old)
            << name;
    }
}

}  // namespace
