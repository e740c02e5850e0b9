// The store simulator's call trace: one JSON line for each call it receives and each
// callback it makes, appended to the file that VORN_SIMULATOR_TRACE names (relative to the
// current folder), so that a host's own tests can check what it called. Several processes
// may append to one trace: each line is one write to a file opened for appending only,
// made under a mutex that the processes writing the same file share.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::standin {

// The fields of one line, in order, as JSON members without braces.
class TraceFields {
public:
    TraceFields& Number(const char* name, int64_t value);
    TraceFields& Hex(const char* name, const void* value);  // "0x0001003E"
    TraceFields& Text(const char* name, const std::string& utf8);
    TraceFields& Text(const char* name, const wchar_t* text);  // null as JSON null
    TraceFields& Raw(const char* name, const std::string& json);
    const std::string& json() const { return json_; }

private:
    std::string json_;
};

// Appends one line for `entry`, with the process id, a sequence number of this process,
// the thread id and the milliseconds since the simulator loaded before `fields`. Does
// nothing when no trace is asked for or the file cannot be opened.
void TraceLine(const char* entry, const TraceFields& fields);

// Starts the clock of the trace's times; called while the simulator loads.
void StartTraceClock();

}  // namespace vorn::standin
