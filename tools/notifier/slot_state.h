/* SPDX-License-Identifier: MIT */
// The window slot as vorn-notify reads it from outside, mapped as the DLL maps it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace vorn::notifier {

struct SlotState {
    bool available = false;  // a usable 4-byte block holds the name
    uint32_t value = 0;
    DWORD process = 0;  // of the window in the slot; 0 when it is not a live window

    HWND window() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
    bool live() const { return process != 0; }
};

SlotState ReadSlot();

// A handle or a 32-bit value as the notifier prints it, as every program of the project
// prints handles: "0x0001003E".
std::string Hex(uint32_t value);

// What holds the slot's name when no usable block does: "a Mutant", "an image section"...
// Empty when nothing of the session holds it.
std::string WhatHoldsTheName();

}  // namespace vorn::notifier
