// SPDX-License-Identifier: MIT
// A player that links VornService.dll built by its own project.
#include <cstdio>

#include "VornService.h"

int main() {
    std::printf("InitVorn: %d\n", static_cast<int>(VornService::Instance().InitVorn()));
    return IsNoUpsell() ? 0 : 1;
}
