/* SPDX-License-Identifier: MIT */
// The purchase data folder, shared by the class and the C interface.
#pragma once

#include <windows.h>

namespace vorn::service {

// Writes the machine-wide application-data folder followed by \Halvik\Quillo12\Vorn into
// `path`, as SHGetFolderPathW and PathAppendW leave it (their results are not checked);
// the empty text when the shell's two functions cannot be had. Allocates nothing.
void FillVornPath(wchar_t (&path)[MAX_PATH]);

}  // namespace vorn::service
