/* SPDX-License-Identifier: MIT */
// The console demo (vorn-demo without --gui): a hidden top-level window whose handle it
// stores with SetVornHwnd, the offer printed, the purchase, a console progress bar fed by
// polling until the installation is installed or has stopped, and the notifications that other processes
// post to the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "options.h"
#include "win32_owners.h"
#include "progress_view.h"

namespace vorn::demo {

class DemoHost {
public:
    explicit DemoHost(const Options& options);
    ~DemoHost();
    DemoHost(const DemoHost&) = delete;
    DemoHost& operator=(const DemoHost&) = delete;

    // Runs until the installation is over and the notifiers have ended. Returns the exit
    // code.
    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateMainWindow();
    void ShowPercent(int32_t percent);
    void PrintOffer();
    void StartNotifiers();
    void Buy();
    void OnTick();
    bool NotifiersDone() const;
    bool InstallationDone();
    void OnNotification(UINT message, WPARAM wParam);

    const Options& options_;
    vorn::win32::UniqueWindow window_;
    ProgressView view_;
    std::vector<vorn::win32::UniqueHandle> notifiers_;
    bool installing_ = false;
    bool purchaseFailed_ = false;
    int32_t lastPercent_ = 0;
};

}  // namespace vorn::demo
