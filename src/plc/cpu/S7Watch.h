#pragma once
// The status of one watched STL statement, as the CPU records it for the editors, and
// what the CPU asks of the watched block. The blocks of the PLC program implement
// TWatchedBlock; the compiler writes the block's address into the watch cells.

#include <atomic>
#include <cstdint>
#include <mutex>

enum TVal : uint8_t { vNone, vTrue, vFalse };
enum TWatchNeu : uint8_t { wnNeu, wnAlt };

// One statement's status. Written by the thread that runs the CPU, read by the editors.
struct TWatch {
    bool VKE = false;        // RLO
    TVal Val = vNone;        // signal state of the operand
    bool StackV = false;     // status bit
    int32_t Ac1 = 0;
    int64_t Ac1Okt = 0;
    int32_t Ac2 = 0;
    int64_t Ac2Okt = 0;
    uint8_t AcD = 0;         // display format of the accumulators (TAccuDar)
    uint16_t TZVal = 0;      // timer or counter value
    TWatchNeu WatchNeu = wnNeu;
};

// The CPU writes an entry while an editor may read it: every field goes through a relaxed
// atomic access on both sides, so a shown entry may mix two passes but no value tears.
template <class T>
inline void WatchPut(T& field, T v) {
    std::atomic_ref<T>(field).store(v, std::memory_order_relaxed);
}
template <class T>
inline T WatchGet(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
// A copy of an entry for display.
inline TWatch WatchSnapshot(const TWatch& w) {
    TWatch c;
    c.VKE = WatchGet(w.VKE);
    c.Val = WatchGet(w.Val);
    c.StackV = WatchGet(w.StackV);
    c.Ac1 = WatchGet(w.Ac1);
    c.Ac1Okt = WatchGet(w.Ac1Okt);
    c.Ac2 = WatchGet(w.Ac2);
    c.Ac2Okt = WatchGet(w.Ac2Okt);
    c.AcD = WatchGet(w.AcD);
    c.TZVal = WatchGet(w.TZVal);
    c.WatchNeu = WatchGet(w.WatchNeu);
    return c;
}

// The small lock under which the CPU writes a statement's entry whole and the editors take
// their copies, so that a shown entry is one pass of its statement. Held for a few stores.
class TWatchLock {
public:
    void lock() noexcept {
        while (FFlag.test_and_set(std::memory_order_acquire))
            while (FFlag.test(std::memory_order_relaxed)) {
            }
    }
    void unlock() noexcept { FFlag.clear(std::memory_order_release); }

private:
    std::atomic_flag FFlag = ATOMIC_FLAG_INIT;
};
inline TWatchLock& WatchLock() noexcept {
    static TWatchLock lock;
    return lock;
}

// Copies n entries for display under the lock; with markShown the entries count as shown
// (old) from now on, as the copy is what the editor shows.
inline void CopyWatchEntries(TWatch* entries, int32_t n, TWatch* copy, bool markShown) noexcept {
    std::lock_guard<TWatchLock> g(WatchLock());
    for (int32_t i = 0; i < n; ++i) {
        copy[i] = WatchSnapshot(entries[i]);
        if (markShown) WatchPut(entries[i].WatchNeu, wnAlt);
    }
}

// Clears n entries (a block opened anew at a place shows no old status).
inline void ClearWatchEntries(TWatch* entries, int32_t n) noexcept {
    std::lock_guard<TWatchLock> g(WatchLock());
    for (int32_t i = 0; i < n; ++i) {
        WatchPut(entries[i].VKE, false);
        WatchPut(entries[i].Val, vNone);
        WatchPut(entries[i].WatchNeu, wnAlt);
    }
}

inline constexpr int kWatchEntries = 1201;
using TWatchArr = TWatch[kWatchEntries];

class TWatchedBlock {
public:
    virtual ~TWatchedBlock() = default;
    // True when network netzNr0 (from 0) is not the one the editor shows. Called from the
    // thread that runs the CPU; it only reads the shown network's index.
    virtual bool S7BauWatchDeaktiv(int32_t netzNr0) const = 0;
};
