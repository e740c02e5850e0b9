/* SPDX-License-Identifier: MIT */
/*
 * VornServiceWrappers.h - inline C++ wrappers over the C interface of VornService.dll,
 * namespace vorn::c, for C++ hosts of any compiler: the texts are built on the host's side,
 * so no C++ object crosses the DLL's boundary. VornService.h includes this header; each
 * function means what the C function of the same name there means.
 */
#ifndef VORNSERVICEWRAPPERS_H
#define VORNSERVICEWRAPPERS_H

#include <cstdint>
#include <string>

#include "VornService.h"

namespace vorn {
namespace c {

/* A text of the C interface, asked for again if it grew between the two calls. */
inline std::wstring Text(uint32_t(__cdecl* get)(wchar_t*, uint32_t)) {
    std::wstring text;
    for (uint32_t length = get(nullptr, 0); length > 0; length = get(nullptr, 0)) {
        text.resize(length + 1);
        const uint32_t written = get(&text[0], length + 1);
        if (written <= length) {
            text.resize(written);
            return text;
        }
    }
    return std::wstring();
}

inline std::wstring VornPath() { return Text(VornService_GetVornPath); }
inline std::wstring Price() { return Text(VornService_GetPrice); }
inline std::wstring OriginalPrice() { return Text(VornService_GetOriginalPrice); }
inline bool HasOffer() { return VornService_HasOffer() != 0; }
inline bool IsDiscounted() { return VornService_IsDiscounted() != 0; }
inline const wchar_t* Value(const wchar_t* key) { return VornService_GetValue(key); }
inline bool BuyUpgrade(HWND owner) { return VornService_BuyUpgrade(owner) != 0; }
inline int32_t DownloadProgress() { return VornService_GetDownloadProgress(); }
inline uint32_t StoreLoadError() { return VornService_GetStoreLoadError(); }
inline std::wstring StorePath() { return Text(VornService_GetStorePath); }

/* The installation state; every field 0 (and size set) if the DLL could not fill it. */
inline VornService_InstallState InstallState() {
    VornService_InstallState state = {};
    state.size = sizeof(state);
    VornService_GetInstallState(&state);
    return state;
}

/* Since 1.3.0. The latest installation; every field 0 (VORN_INSTALL_NONE, and size set) if
 * the DLL could not fill it. */
inline VornService_Installation Installation() {
    VornService_Installation installation = {};
    installation.size = sizeof(installation);
    VornService_GetInstallation(&installation);
    return installation;
}

}  // namespace c
}  // namespace vorn

#endif /* VORNSERVICEWRAPPERS_H */
