// SPDX-License-Identifier: MIT
#include "installation.h"

#include <array>
#include <cstdint>
#include <utility>

#include "install_state.h"

namespace vorn::service {
namespace {

// What one attempt has reported. Written and read under g_lock, by the workers, the
// library's callback threads and the readers: every change is a few stores.
struct AttemptRecord {
    uint32_t serial = 0;
    uint32_t purchase = 0;  // the purchase it installs
    uint32_t itemId = 0;
    bool first = false;
    bool notStarted = false;
    bool returned = false;
    bool hasRecord = false;
    uint32_t done = 0;
    uint32_t total = 0;
    int32_t percent = 0;
    Vorn_Result result = 0;
    ULONGLONG lastEvent = 0;
};

SRWLOCK g_lock = SRWLOCK_INIT;
AttemptRecord g_records[kAttemptCallbacks];
uint32_t g_purchases = 0;          // purchases of this process that went through
const Vorn_Item* g_item = nullptr;  // the latest one's item
uint32_t g_attempts = 0;           // the latest purchase's attempts
uint32_t g_latest = 0;             // the serial of its latest attempt
uint32_t g_serials = 0;            // attempts of the process so far
bool g_completedByOlder = false;   // a late record of an older attempt reached its total
AttemptRecord g_completing;        // then, that attempt's record

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

AttemptRecord& RecordOf(uint32_t serial) { return g_records[serial % kAttemptCallbacks]; }

// done * 100 / total of a record with a total above 0, not clamped.
int32_t PercentOf(const Vorn_Progress& progress) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(uint64_t{progress.done} * 100u / uint64_t{progress.total}));
}

bool Complete(const AttemptRecord& record) { return record.hasRecord && record.done >= record.total; }

int32_t StateOf(const AttemptRecord& record) {
    if (g_purchases == 0) {
        return VORN_INSTALL_NONE;
    }
    if (!record.notStarted && !record.returned) {
        return Complete(record) ? VORN_INSTALL_FINISHING : VORN_INSTALL_RUNNING;
    }
    if ((record.returned && Complete(record)) || g_completedByOlder) {
        return VORN_INSTALL_INSTALLED;
    }
    return record.notStarted ? VORN_INSTALL_NOT_STARTED : VORN_INSTALL_STOPPED;
}

// A record through the callback of table entry `entry`, whichever attempt it came from.
void OnRecord(uint32_t entry, const Vorn_Progress* progress) {
    const Locked locked;
    AttemptRecord& record = g_records[entry];
    record.lastEvent = GetTickCount64();
    if (progress == nullptr || progress->total == 0) {
        return;  // an event, with nothing to tell of the progress
    }
    record.hasRecord = true;
    record.done = progress->done;
    record.total = progress->total;
    record.percent = PercentOf(*progress);
    if (record.serial != g_latest && record.purchase == g_purchases && Complete(record)) {
        g_completedByOlder = true;
        g_completing = record;
    }
}

// The percentage as GetDownloadProgress answers it: the last store wins, whichever attempt
// it came from; a record with a total of 0 changes nothing.
void StoreDownloadProgress(const Vorn_Progress* progress) {
    if (progress != nullptr && progress->total != 0) {
        VornService::Instance().SetDownloadProgress(PercentOf(*progress));
    }
}

// A record through table entry `entry`: the shared progress value, then the attempt's own
// record. Out of line, so that each entry of the table is a few instructions.
__attribute__((noinline)) bool OnCallback(uint32_t entry, const Vorn_Progress* progress) {
    StoreDownloadProgress(progress);
    OnRecord(entry, progress);
    return true;
}

// The library's callback for table entry N.
template <uint32_t N>
bool __cdecl AttemptCallback(void* /*first*/, const Vorn_Progress* progress, void* /*third*/) {
    return OnCallback(N, progress);
}

template <uint32_t... N>
constexpr auto CallbackTable(std::integer_sequence<uint32_t, N...>) {
    return std::array<Vorn_ProgressCallback, sizeof...(N)>{&AttemptCallback<N>...};
}

constexpr auto kCallbacks = CallbackTable(std::make_integer_sequence<uint32_t, kAttemptCallbacks>{});

// What the worker of `record`'s attempt hands to Vorn_Install.
Attempt AttemptFrom(const AttemptRecord& record) {
    return Attempt{record.serial, kCallbacks[record.serial % kAttemptCallbacks], record.itemId, record.first};
}

// A new attempt of the latest purchase; under g_lock.
Attempt NewAttempt() {
    const uint32_t serial = ++g_serials;
    AttemptRecord& record = RecordOf(serial);
    record = AttemptRecord{};
    record.serial = serial;
    record.purchase = g_purchases;
    record.itemId = g_item->id;
    record.first = g_attempts == 0;
    record.lastEvent = GetTickCount64();
    g_latest = serial;
    ++g_attempts;
    return AttemptFrom(record);
}

}  // namespace

Attempt BeginPurchasedInstallation(const Vorn_Item* item) {
    const Locked locked;
    ++g_purchases;
    g_item = item;
    g_attempts = 0;
    g_completedByOlder = false;
    return NewAttempt();
}

bool BeginAnotherAttempt(Attempt* attempt) {
    if (ReadInstallState().running != 0) {
        return false;  // a purchase's own installation still runs
    }
    const Locked locked;
    const int32_t state = StateOf(RecordOf(g_latest));
    if (state != VORN_INSTALL_STOPPED && state != VORN_INSTALL_NOT_STARTED) {
        return false;
    }
    *attempt = NewAttempt();
    return true;
}

Attempt AttemptOf(uint32_t serial) {
    const Locked locked;
    return AttemptFrom(RecordOf(serial));
}

void AttemptNotStarted(uint32_t serial) {
    const Locked locked;
    AttemptRecord& record = RecordOf(serial);
    if (record.serial == serial) {
        record.notStarted = true;
        record.lastEvent = GetTickCount64();
    }
}

void AttemptReturned(uint32_t serial, Vorn_Result result) {
    const Locked locked;
    AttemptRecord& record = RecordOf(serial);
    if (record.serial == serial) {
        record.returned = true;
        record.result = result;
        record.lastEvent = GetTickCount64();
    }
}

void ReadInstallation(VornService_Installation* out) {
    const Locked locked;
    const AttemptRecord& latest = RecordOf(g_latest);
    const bool any = g_purchases != 0;
    out->state = StateOf(latest);
    // Installed by an older attempt's late record: its progress is the one to show, so that
    // INSTALLED never reads below 100 %.
    const AttemptRecord& record =
        out->state == VORN_INSTALL_INSTALLED && !Complete(latest) ? g_completing : latest;
    out->percent = any ? record.percent : 0;
    out->done = any ? record.done : 0;
    out->total = any ? record.total : 0;
    out->result = any && record.returned ? record.result : 0;
    out->attempts = g_attempts;
    out->msSinceLastEvent =
        any ? static_cast<uint32_t>(GetTickCount64() - latest.lastEvent) : 0;
}

}  // namespace vorn::service
