/* SPDX-License-Identifier: MIT */
// The simulator's trace as its readers are told to read it: the file that
// VORN_SIMULATOR_TRACE names and every side file beside it, each process's lines in the
// order of their sequence numbers.
#pragma once

#include <string>
#include <vector>

#include "temp_file.h"

namespace vorn::test {

// The side files of the trace at `path` (any spelling of it, \\?\ forms too), as paths.
std::vector<std::wstring> SideFilesOf(const std::wstring& path);

// The lines of the one file at `path`, as they are there.
std::vector<std::string> FileLines(const std::wstring& path);

// The lines of the trace and its side files, ordered by process id, then by sequence; a line
// without that head (cut or spliced) comes first, as it was.
std::vector<std::string> ReadTraceLines(const std::wstring& path);

// The same lines as one text, each ending in "\n".
std::string ReadTrace(const std::wstring& path);

// A trace of the test's own in the temporary folder; its side files go with it.
class TempTrace {
public:
    TempTrace() = default;
    ~TempTrace();
    TempTrace(const TempTrace&) = delete;
    TempTrace& operator=(const TempTrace&) = delete;

    const std::wstring& path() const { return file_.path(); }
    std::string Read() const { return ReadTrace(path()); }
    std::vector<std::string> Lines() const { return ReadTraceLines(path()); }
    std::vector<std::string> MainFileLines() const { return FileLines(path()); }
    size_t SideFiles() const { return SideFilesOf(path()).size(); }

private:
    TempFile file_{""};
};

}  // namespace vorn::test
