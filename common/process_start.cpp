#include "process_start.h"

namespace vorn::win32 {

StandardHandles InheritedStandardHandles() {
    return {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
            GetStdHandle(STD_ERROR_HANDLE)};
}

UniqueProcess StartProcess(const std::wstring& commandLine, const StandardHandles* handles) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (handles != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = handles->input;
        startup.hStdOutput = handles->output;
        startup.hStdError = handles->error;
    }
    PROCESS_INFORMATION info = {};
    std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, handles != nullptr, 0,
                        nullptr, nullptr, &startup, &info)) {
        return UniqueProcess();
    }
    return UniqueProcess(info);
}

}  // namespace vorn::win32
