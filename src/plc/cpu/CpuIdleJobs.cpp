/*
 * Runs a block-memory change at once or queues it until RunIdleJobs, with an atomic flag for the
 * waiting CPU and a mutex for the queue.
 */
#include "plc/cpu/CpuIdleJobs.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "core/RunModes.h"
#include "plc/cpu/CpuHost.h"

namespace korvex::cpu {

namespace {

std::atomic<bool> gParked{false};
std::mutex gJobsLock;
std::deque<std::function<void()>> gJobs;

}  // namespace

bool CpuParked() noexcept { return gParked.load(std::memory_order_acquire); }

// Keeps the earlier value, so the end of a nested scope leaves the flag set until the outermost
// one ends.
TCpuParkScope::TCpuParkScope() : FWas(gParked.exchange(true, std::memory_order_acq_rel)) {}

TCpuParkScope::~TCpuParkScope() { gParked.store(FWas, std::memory_order_release); }

bool CpuMemoryFree() {
    // Only the main thread serves the waiting CPU; another thread must queue its change.
    return (CpuParked() && korvex::IsVclThread()) || korvex::IsSimThread() || !CpuHost().PlantRunning();
}

void RunWhileCpuIdle(std::function<void()> job) {
    if (CpuMemoryFree()) {
        job();
        return;
    }
    std::lock_guard<std::mutex> g(gJobsLock);
    gJobs.push_back(std::move(job));
}

bool HasIdleJobs() {
    std::lock_guard<std::mutex> g(gJobsLock);
    return !gJobs.empty();
}

void RunIdleJobs() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> g(gJobsLock);
        // Taking the whole queue first lets the jobs run without the lock, so a job may itself
        // call RunWhileCpuIdle without deadlock. Jobs queued meanwhile wait for the next call.
        now.swap(gJobs);
    }
    for (auto& job : now) {
        try {
            job();
        } catch (const std::exception& e) {
            TraceMsg(std::string("#261227_0901 CPU memory job failed: ") + e.what());
        }
    }
}

void ClearIdleJobs() {
    std::lock_guard<std::mutex> g(gJobsLock);
    gJobs.clear();
}

}  // namespace korvex::cpu
