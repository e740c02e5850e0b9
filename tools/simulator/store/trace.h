/* SPDX-License-Identifier: MIT */
// The store simulator's call trace: one JSON line for each call it receives and each
// callback it makes, appended to the file that VORN_SIMULATOR_TRACE names (relative to the
// current folder), so that a host's own tests can check what it called. Several processes
// may append to one trace: each line is one write at the file's end, under a byte-range
// lock of the file itself that every process writing it shares, whatever path it names the
// file by. No line is lost or overwritten behind a process that keeps that lock: a line
// that waited 250 ms for it goes to a side file of its own process instead (the trace's
// path and ".side-<pid>-<creation time>"), marked "lockTimedOut": true, and so do the
// lines after it, without waiting, until one gets the lock again.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::simulator {

// Where the trace's lock lies in the file: a byte at this offset times 2^32, far past any
// data.
inline constexpr uint32_t kTraceLockOffsetHigh = 0x40000000;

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
// nothing when no trace is asked for or the file cannot be opened (which the debugger's
// output is told once).
void TraceLine(const char* entry, const TraceFields& fields);

// Starts the clock of the trace's times; called while the simulator loads.
void StartTraceClock();

}  // namespace vorn::simulator
